#pragma once
// The Known Packages key: the design packages the IDE loads at start-up, and
// the upkeep a load or unload through the package services does on it.
//
// The values are read from the hive once and then kept in step through the
// registry's change observer, so that no load or unload reads the key value by
// value. Deciding whether a value names a file compares the case-folded
// expanded names first; the file's identity is asked for only when those
// differ, and kept until the next command.
#include <functional>
#include <vector>

#include "PackageTable.h"

class TKnownPackages {
 public:
  // Search finds a bare file name on the IDE's search path ("" when missing).
  TKnownPackages(const TPackageTable& Table, std::function<String(const String&)> Search)
      : FTable(Table), FSearch(std::move(Search)) {}

  void SetKeyPath(const String& KeyPath) { FKeyPath = KeyPath; }
  const String& KeyPath() const { return FKeyPath; }

  // Name and data of every string value, in key order.
  std::vector<std::pair<String, String>> Values();
  // The value for Package unless one already names its file.
  void Add(const TLoadedPackage& Package);
  // Every value that names Package's file.
  void Remove(const TLoadedPackage& Package);

  // What the IDE's observers report: a value written or deleted anywhere in
  // the hive, the hive replaced, the environment changed (expansions and the
  // search path), a new command begun (files may have changed since).
  void ValueWritten(const String& KeyPath, const String& Name, const String& Data);
  void ValueDeleted(const String& KeyPath, const String& Name);
  void HiveReplaced() { FLoaded = false; }
  void EnvironmentChanged();
  void CommandStarted();

 private:
  struct TValue {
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
  static TValue MakeValue(const String& Name, const String& Data, bool IsString);
  void Load();
  void ResolveValue(TValue& Value) const;
  bool Designates(TValue& Value, const TLoadedPackage& Package, const String& FileKey) const;
  TValue* FindValue(const String& NameKey);

  const TPackageTable& FTable;
  std::function<String(const String&)> FSearch;
  String FKeyPath;
  bool FLoaded = false;
  std::vector<TValue> FValues;
};

// Text with $(NAME) macros expanded against the environment block; an unset
// variable is left as written.
String ExpandEnvironment(const String& Text);
