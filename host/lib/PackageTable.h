#pragma once
// The IDE's package list: what is loaded, in load order, with the indexes that
// answer the loader's questions without walking the list. Names are looked up
// without regard to case; a file is also found by its identity, so another
// spelling of a listed file (a link, "..") is that package.
//
// Each package knows the listed packages that require it (in list order), kept
// as the list changes: a package's requirements are listed before it is, and a
// required package is never taken out while something requiring it is listed.
#include <memory>
#include <unordered_map>
#include <vector>

#include "PackageFile.h"
#include "System.SysUtils.Files.h"
#include "Winapi.Windows.h"

// One entry of the package list.
struct TLoadedPackage {
  String FileName;  // expanded, never quoted (quoting is only how it is reported)
  String ShortFileName;
  TPackageDescription Info;
  HMODULE Handle = nullptr;  // a loaded module; nullptr for a description
  bool Finalizing = false;
  TFileIdentity Identity;  // taken when the load found the file
  std::vector<TLoadedPackage*> RequiredBy;
};

struct TFileIdentityHash {
  size_t operator()(const TFileIdentity& I) const {
    return std::hash<uint64_t>()(I.Inode * 1000003u ^ I.Device);
  }
};

class TPackageTable {
 public:
  using TList = std::vector<std::unique_ptr<TLoadedPackage>>;

  const TList& Items() const { return FItems; }
  size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }

  TLoadedPackage* FindByShortName(const String& ShortFileName) const;
  TLoadedPackage* FindByPackageName(const String& Name) const;  // [Package] Name
  // By expanded file name, else (when Identity is given) by the file itself.
  TLoadedPackage* FindByFile(const String& FileName, const TFileIdentity* Identity) const;

  // Appends Package; what it requires must be listed already.
  void Add(std::unique_ptr<TLoadedPackage> Package);
  std::unique_ptr<TLoadedPackage> Remove(TLoadedPackage* Package);
  std::unique_ptr<TLoadedPackage> RemoveLast() { return Remove(FItems.back().get()); }

 private:
  void Link(TLoadedPackage& Package);
  void Unlink(TLoadedPackage& Package);

  TList FItems;
  std::unordered_map<String, TLoadedPackage*> FByFile;
  std::unordered_map<String, TLoadedPackage*> FByShortName;
  std::unordered_map<String, TLoadedPackage*> FByPackageName;
  std::unordered_map<TFileIdentity, TLoadedPackage*, TFileIdentityHash> FByIdentity;
};
