#pragma once
// An in-memory IDE for what the stand-in IDE cannot hold, or would measure in
// place of the handler: package lists of ten thousand entries, and dependants
// that form a cycle (a real IDE never lists one, so the stand-in refuses to
// load it). It offers the package services and the module services behind
// BorlandIDEServices for as long as it lives, and nothing else.
//
// Packages are known to it by file name; the listed ones form the package list,
// in listing order. "Required by" is worked out from the Requires of the listed
// packages, in list order, as the IDE reports it. Loads and unloads are
// recorded; a frozen IDE records them but leaves the list as it stands, so a
// benchmark can repeat one switch without the list drifting.
//
// A walk that does not end must not hang the test that provokes it: past the
// call budget, asking for a package's dependants raises an Exception.
#include <map>
#include <memory>
#include <vector>

#include "System.Classes.h"
#include "ToolsAPI.h"

class TSyntheticIDE {
 public:
  struct TPackage {
    String FileName;  // with directory
    String Name;
    String Description;
    bool RunOnly = false;
    bool IDEPackage = false;
    std::vector<String> Requires;  // short file names
  };

  TSyntheticIDE();
  ~TSyntheticIDE();
  TSyntheticIDE(const TSyntheticIDE&) = delete;
  TSyntheticIDE& operator=(const TSyntheticIDE&) = delete;

  // Makes the package known; Listed puts it at the end of the package list.
  void AddPackage(const TPackage& APackage, bool Listed = true);

  void SetFrozen(bool Value) { FFrozen = Value; }
  // Lists each loaded package first instead of last, as an IDE that kept its
  // list in another order might.
  void SetListLoadsFirst(bool Value) { FListLoadsFirst = Value; }
  // 0: no budget.
  void SetCallBudget(long long Value) { FCallBudget = Value; }
  long long GetRequiredByCalls() const { return FRequiredByCalls; }
  // Package infos handed out by index: how often the list was read.
  long long GetPackageReads() const { return FPackageReads; }

  // "load NAME" / "unload NAME" as the handler asked, in order.
  const std::vector<String>& Calls() const { return FCalls; }
  void ClearCalls() { FCalls.clear(); }
  std::vector<String> ListedFileNames() const;

 private:
  class TServices;
  class TInfo;
  friend class TServices;
  friend class TInfo;

  int FindKnown(const String& AName) const;   // by file name, or short name when bare
  int FindListed(const String& AName) const;  // position in FListed, -1
  bool Load(const String& AFileName);
  bool Unload(const String& AFileName);
  void FillRequiredBy(int AKnown, TStrings* AList);
  std::vector<int> ListedRequirers(int AKnown) const;  // in list order
  void Relisted();

  std::vector<TPackage> FKnown;
  std::vector<DelphiInterface<IOTAPackageInfo>> FInfos;
  std::map<String, int> FKnownByFileName;         // upper-cased file name => index
  std::map<String, int> FKnownByShortName;        // upper-cased short name => first index
  std::map<String, std::vector<int>> FRequirers;  // upper short name => known indexes
  std::vector<int> FListed;                       // known indexes in list order
  std::vector<int> FListPosition;                 // known index => position, -1
  bool FFrozen = false;
  bool FListLoadsFirst = false;
  long long FCallBudget = 0;
  long long FRequiredByCalls = 0;
  long long FPackageReads = 0;
  std::vector<String> FCalls;
  DelphiInterface<IBorlandIDEServices> FServices;
};
