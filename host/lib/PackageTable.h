#pragma once
// The IDE's package list: what is loaded, in load order, with the indexes that
// answer the loader's questions without walking the list. Names are looked up
// without regard to case; a file is also found by its identity, so another
// spelling of a listed file (a link, "..") is that package.
//
// Each package knows the listed packages that require it (in list order), kept
// as the list changes: a package's requirements are listed before it is, and a
// required package is never taken out while something requiring it is listed.
//
// What the package services report for a package is made once and kept
// (PackageInfo.h), so reading the list costs what it returns, however often it
// is read between two changes.
#include <memory>
#include <unordered_map>
#include <vector>

#include "PackageFile.h"
#include "PackageInfo.h"
#include "System.SysUtils.Files.h"
#include "Winapi.Windows.h"

// One entry of the package list.
struct TLoadedPackage {
  String FileName;  // expanded, never quoted (quoting is only how it is reported)
  String ShortFileName;
  String ListedName;  // FileName as the list reports it (see TPackageTable::SetQuoteFileNames)
  TPackageDescription Info;
  HMODULE Handle = nullptr;  // a loaded module; nullptr for a description
  bool Finalizing = false;
  TFileIdentity Identity;  // taken when the load found the file
  std::vector<TLoadedPackage*> RequiredBy;
  TPackageInfo* Reported = nullptr;  // the list's current one, while there is one
  size_t Slot = 0;                   // where the table holds it (TPackageTable)
};

struct TFileIdentityHash {
  size_t operator()(const TFileIdentity& I) const {
    return std::hash<uint64_t>()(I.Inode * 1000003u ^ I.Device);
  }
};

class TPackageTable {
 public:
  using TList = std::vector<std::unique_ptr<TLoadedPackage>>;

  // A file name with a space is reported quoted when Quote is set; packages
  // listed from then on take it.
  void SetQuoteFileNames(bool Quote) { FQuote = Quote; }

  const TList& Items() const {
    Compact();
    return FItems;
  }
  size_t Count() const { return FItems.size() - FHoles; }
  bool Empty() const { return Count() == 0; }

  TLoadedPackage* FindByShortName(const String& ShortFileName) const;
  TLoadedPackage* FindByPackageName(const String& Name) const;  // [Package] Name
  // By expanded file name, else (when Identity is given) by the file itself.
  TLoadedPackage* FindByFile(const String& FileName, const TFileIdentity* Identity) const;

  // The package at Index as the package services report it; the same object
  // until the list changes around the package.
  const DelphiInterface<TPackageInfo>& Reported(size_t Index);

  // Appends Package; what it requires must be listed already.
  void Add(std::unique_ptr<TLoadedPackage> Package);
  std::unique_ptr<TLoadedPackage> Remove(TLoadedPackage* Package);
  std::unique_ptr<TLoadedPackage> RemoveLast() {
    Compact();
    return Remove(FItems.back().get());
  }

 private:
  void Link(TLoadedPackage& Package);
  void Unlink(TLoadedPackage& Package);
  // Target gained or lost the dependant at Position of its RequiredBy.
  static void DependantAdded(TLoadedPackage& Target);
  static void DependantRemoved(TLoadedPackage& Target, size_t Position);

  // Closes the holes removals left, in one pass, before anything reads
  // positions: a switch takes a thousand packages out of the middle of a list
  // of tens of thousands, and erasing each would move the rest each time.
  void Compact() const;

  bool FQuote = false;
  // In list order, with a hole (nullptr) where a package was removed since the
  // last Compact.
  mutable TList FItems;
  // What was reported for each package, by slot: a pass over the list reads
  // these and no package.
  mutable std::vector<DelphiInterface<TPackageInfo>> FReported;
  mutable size_t FHoles = 0;
  std::unordered_map<String, TLoadedPackage*> FByFile;
  std::unordered_map<String, TLoadedPackage*> FByShortName;
  std::unordered_map<String, TLoadedPackage*> FByPackageName;
  std::unordered_map<TFileIdentity, TLoadedPackage*, TFileIdentityHash> FByIdentity;
};
