#pragma once
// The Known Packages key: the design packages the IDE loads at start-up, and
// the upkeep a load or unload through the package services does on it.
//
// The values are read from the hive once and then kept in step through the
// registry's change observer, so that no load or unload reads the key value by
// value. A value names a package's file when their case-folded expanded names
// are the same, or else when both are the same file. Each value's file and
// identity are worked out once and indexed, so a load or unload looks up the
// values naming its file instead of walking the key. Files may change between
// two commands, never within one: what a value's entry took from the disk (a
// bare name's search, the identity of a file not listed) is worked out again
// in the next command that needs the index. What it took from the package
// list (the identity of a listed file, which the list keeps from the load)
// holds while that package stays listed, so a command redoes only what came
// from the disk.
#include <functional>
#include <list>
#include <unordered_map>
#include <unordered_set>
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
  // Package left the package list: a value's identity taken from it came from
  // the disk's state at its load, and is asked again next command.
  void PackageUnlisted(const TLoadedPackage& Package);

 private:
  struct TValue {
    uint64_t Order = 0;  // its place in the key
    String Name;
    String Data;
    String NameKey;  // upper case
    bool IsString = true;
    bool Resolved = false;
    bool Searched = false;         // a bare name, found on the search path
    bool FromEnvironment = false;  // resolved through macros, the search path or a current folder
    String FileKey;                // the upper-cased file it names, "" for none
    String FileName;
    int IdentityState = 0;        // 0 not asked, 1 known, 2 no such file
    bool IdentityListed = false;  // taken from the listed package of that file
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
  // Forgets what Value took from the disk; indexed again when next needed.
  void Unsettle(TValue& Value);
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
  // While FIndexed: the indexed values whose entries rest on the disk, and
  // the values out of the index until the next look-up re-enters them.
  std::unordered_set<TValue*> FOnDisk;
  std::unordered_set<TValue*> FStale;
  // While FIndexed: the indexed values an environment change may move.
  std::unordered_set<TValue*> FOnEnvironment;
};

// Text with $(NAME) macros expanded against the environment block; an unset
// variable is left as written.
String ExpandEnvironment(const String& Text);
