/*
 * Keeps the loaded packages in an owning vector, in load order, and answers lookups from four maps
 * that point at them. Names are upper-cased both when stored and when sought, which makes them
 * match without regard to case. Add fills the maps and then links the package to its requirements;
 * Remove undoes both and hands ownership back to the caller. The maps and the RequiredBy edges
 * hold bare pointers, so they must be cleared before a package is destroyed.
 */
#include "PackageTable.h"

#include <algorithm>

#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

template <class TMap>
TLoadedPackage* Lookup(const TMap& Map, const typename TMap::key_type& Key) {
  auto It = Map.find(Key);
  return It == Map.end() ? nullptr : It->second;
}

// Erases the entry only if it points at this package. When two packages share a key, the later one
// never entered the map, and removing it must not drop the first one's entry.
template <class TMap>
void Forget(TMap& Map, const typename TMap::key_type& Key, const TLoadedPackage* Package) {
  auto It = Map.find(Key);
  if (It != Map.end() && It->second == Package) Map.erase(It);
}

}  // namespace

TLoadedPackage* TPackageTable::FindByShortName(const String& ShortFileName) const {
  return Lookup(FByShortName, UpperCase(ShortFileName));
}

TLoadedPackage* TPackageTable::FindByPackageName(const String& Name) const {
  return Lookup(FByPackageName, UpperCase(Name));
}

TLoadedPackage* TPackageTable::FindByFile(const String& FileName,
                                          const TFileIdentity* Identity) const {
  if (TLoadedPackage* P = Lookup(FByFile, UpperCase(FileName))) return P;
  return Identity ? Lookup(FByIdentity, *Identity) : nullptr;
}

void TPackageTable::Add(std::unique_ptr<TLoadedPackage> Package) {
  TLoadedPackage& P = *Package;
  FItems.push_back(std::move(Package));
  // The first of a name keeps the index, as a walk of the list would find it.
  FByFile.emplace(UpperCase(P.FileName), &P);
  FByShortName.emplace(UpperCase(P.ShortFileName), &P);
  FByPackageName.emplace(UpperCase(P.Info.Name), &P);
  FByIdentity.emplace(P.Identity, &P);
  Link(P);
}

std::unique_ptr<TLoadedPackage> TPackageTable::Remove(TLoadedPackage* Package) {
  auto It = std::find_if(FItems.begin(), FItems.end(),
                         [Package](const auto& P) { return P.get() == Package; });
  if (It == FItems.end()) return nullptr;
  // Ownership is taken out before the erase, which would otherwise destroy the package while its
  // names are still needed as keys.
  std::unique_ptr<TLoadedPackage> Owned = std::move(*It);
  FItems.erase(It);
  Forget(FByFile, UpperCase(Owned->FileName), Package);
  Forget(FByShortName, UpperCase(Owned->ShortFileName), Package);
  Forget(FByPackageName, UpperCase(Owned->Info.Name), Package);
  Forget(FByIdentity, Owned->Identity, Package);
  Unlink(*Owned);
  return Owned;
}

// Requirements are matched by short file name. One that is not listed, or is the package itself,
// gets no edge. Looking at back() is enough to spot a repeat, because only this package is
// appended during the loop.
void TPackageTable::Link(TLoadedPackage& Package) {
  for (const String& Required : Package.Info.Requires) {
    TLoadedPackage* Target = FindByShortName(ExtractFileName(Required));
    if (!Target || Target == &Package) continue;
    // A package naming one requirement twice is listed once.
    if (Target->RequiredBy.empty() || Target->RequiredBy.back() != &Package)
      Target->RequiredBy.push_back(&Package);
  }
}

void TPackageTable::Unlink(TLoadedPackage& Package) {
  for (const String& Required : Package.Info.Requires)
    if (TLoadedPackage* Target = FindByShortName(ExtractFileName(Required)))
      std::erase(Target->RequiredBy, &Package);
  // Whatever still requires it (only at shut-down, which goes last first)
  // loses the edge with it.
  Package.RequiredBy.clear();
}
