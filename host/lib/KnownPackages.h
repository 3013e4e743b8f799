#pragma once
// The Known Packages key: the design packages the IDE loads at start-up, and
// the upkeep a load or unload through the package services does on it.
//
// The values are read from the hive once and then kept in step through the
// registry's change observer, so that no load or unload reads the key value by
// value. A value names a package's file when their case-folded expanded names
// are the same, or else when both are the same file. Each value's file and
// identity are worked out once per command (files may change between two
// commands, never within one) and indexed, so a load or unload looks up the
// values naming its file instead of walking the key.
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "PackageTable.h"
#include "StandInIDE.h"

class TKnownPackages {
 public:
  // Search finds a bare file name on the IDE's search path ("" when missing).
  TKnownPackages(const TPackageTable& Table, std::function<String(const String&)> Search)
      : FTable(Table), FSearch(std::move(Search)) {}

  void SetKeyPath(const String& KeyPath) { FKeyPath = KeyPath; }
  const String& KeyPath() const { return FKeyPath; }

  // Name and data of every string value, in key order.
  std::vector<std::pair<String, String>> Values();
  // Whether a string value of that name is there now.
  bool Holds(const String& Name);
  // Whether that value is one the user switched off (unchecked in the Install
  // Packages dialog, which puts "_" before its data): known, not loaded at
  // start-up. A load through the package services leaves the value as it is.
  bool SwitchedOff(const String& Name);

  // The string values as `known` lists them, in key order.
  std::vector<TKnownPackageRecord> Listing();
  // The value for Package unless one already names its file.
  void Add(const TLoadedPackage& Package);
  // Every value that names Package's file.
  void Remove(const TLoadedPackage& Package);

  // What the IDE's observers report: a value written or deleted anywhere in
  // the hive, the hive replaced, the environment changed (expansions and the
  // search path), a new command begun (files may have changed since).
  void ValueWritten(const String& KeyPath, const String& Name, const String& Data);
  void ValueDeleted(const String& KeyPath, const String& Name);
  void HiveReplaced() { FLoaded = false; }  // read anew when next needed
  void EnvironmentChanged();
  void CommandStarted();

 private:
  struct TValue {
    uint64_t Order = 0;  // its place in the key
    String Name;
    String Data;
    String NameKey;  // upper case
    bool IsString = true;
    bool Resolved = false;
    bool Searched = false;  // a bare name, found on the search path
    String FileKey;         // the upper-cased file it names, "" for none
    String FileName;
    int IdentityState = 0;  // 0 not asked, 1 known, 2 no such file
    TFileIdentity Identity;
  };
  using TValues = std::list<TValue>;

  void Append(const String& Name, const String& Data, bool IsString);
  void Load();
  void ResolveValue(TValue& Value) const;
  void TakeIdentity(TValue& Value) const;
  // The string values naming Package's file, in key order.
  std::vector<TValue*> Designating(const TLoadedPackage& Package);
  void EnsureIndex();
  void Index(TValue& Value);
  void Unindex(TValue& Value);
  void DropIndex();

  const TPackageTable& FTable;
  std::function<String(const String&)> FSearch;
  String FKeyPath;
  bool FLoaded = false;
  TValues FValues;  // in key order
  uint64_t FNextOrder = 0;
  std::unordered_map<String, TValues::iterator> FByName;  // upper-cased names
  // The string values by the file they name, while FIndexed: by its
  // case-folded name, and by its identity when it exists. A value naming no
  // file is in neither.
  bool FIndexed = false;
  std::unordered_map<String, std::vector<TValue*>> FByFileKey;
  std::unordered_map<TFileIdentity, std::vector<TValue*>, TFileIdentityHash> FByIdentity;
};

// Text with $(NAME) macros expanded against the environment block; an unset
// variable is left as written.
String ExpandEnvironment(const String& Text);
