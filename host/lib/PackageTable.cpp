/*
 * Keeps the package list as two parallel vectors, the entries and the records reported for them,
 * with four hash maps for lookup. Add appends and links, Remove unlinks and may leave a hole, and
 * Compact closes the holes before positions are used, so Slot, FItems and FReported have to change
 * together. The maps hold plain pointers, which stay good when the vectors move because each entry
 * has its own allocation. Link and Unlink keep the RequiredBy edges and pass each change on to a
 * record already reported.
 */
#include "PackageTable.h"

#include <algorithm>
#include <utility>

#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

template <class TMap>
TLoadedPackage* Lookup(const TMap& Map, const typename TMap::key_type& Key) {
  auto It = Map.find(Key);
  return It == Map.end() ? nullptr : It->second;
}

// Erases the key only if it leads to Package. When two listed files share a short name, the index
// holds the first, and removing the second must not take that away.
template <class TMap>
void Forget(TMap& Map, const typename TMap::key_type& Key, const TLoadedPackage* Package) {
  auto It = Map.find(Key);
  if (It != Map.end() && It->second == Package) Map.erase(It);
}

// Copies names rather than pointers, so a record a caller keeps stays readable after the packages
// named in it are gone.
TPackageRecord BuildRecord(const TLoadedPackage& Package) {
  TPackageRecord R;
  R.FileName = Package.ListedName;
  R.ShortFileName = Package.ShortFileName;
  R.Name = Package.Info.Name;
  R.Description = Package.Info.Description;
  R.RunOnly = Package.Info.RunOnly;
  R.IDEPackage = Package.Info.IDE;
  R.RequiredBy.reserve(Package.RequiredBy.size());
  for (const TLoadedPackage* By : Package.RequiredBy) R.RequiredBy.push_back(By->ListedName);
  R.IsModule = Package.Info.IsModule;
  return R;
}

}  // namespace

// With A, a hole and C in the slots, C moves from 2 to 1, its Slot follows, and both vectors
// shrink to two. It is const, on mutable members, so that Items() can call it.
void TPackageTable::Compact() const {
  if (FHoles == 0) return;
  size_t To = 0;
  for (size_t From = 0; From < FItems.size(); ++From) {
    if (!FItems[From]) continue;
    if (To != From) {
      FItems[To] = std::move(FItems[From]);
      FReported[To] = std::move(FReported[From]);
    }
    FItems[To]->Slot = To;
    ++To;
  }
  FItems.resize(To);
  FReported.resize(To);
  FHoles = 0;
}

// Index counts positions after compaction and must be below Count(). The reference points into
// FReported, so it is good only until the list next changes; a caller keeping the record copies
// the interface.
const DelphiInterface<TPackageInfo>& TPackageTable::Reported(size_t Index) {
  Compact();
  DelphiInterface<TPackageInfo>& Slot = FReported[Index];
  if (!Slot || Slot->Outdated()) {
    TLoadedPackage& Package = *FItems[Index];
    Slot = DelphiInterface<TPackageInfo>(new TPackageInfo(BuildRecord(Package)));
    Package.Reported = Slot.get();
  }
  return Slot;
}

// A caller's snapshot stays as it was; the list's own copy follows the list.
void TPackageTable::DependantAdded(TLoadedPackage& Target) {
  // The pointer is emptied first and put back only when the record could be edited in place. A
  // shared record is marked outdated instead, and the next call of Reported builds a new one.
  TPackageInfo* Info = std::exchange(Target.Reported, nullptr);
  if (!Info) return;
  if (Info->Shared()) {
    Info->SetOutdated();
    return;
  }
  Info->Edit().RequiredBy.push_back(Target.RequiredBy.back()->ListedName);
  Target.Reported = Info;
}

void TPackageTable::DependantRemoved(TLoadedPackage& Target, size_t Position) {
  TPackageInfo* Info = std::exchange(Target.Reported, nullptr);
  if (!Info) return;
  if (Info->Shared()) {
    Info->SetOutdated();
    return;
  }
  // The record's names run in the same order as RequiredBy, so one position serves both; Unlink
  // has already erased it there.
  auto& Names = Info->Edit().RequiredBy;
  Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(Position));
  Target.Reported = Info;
}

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
  P.ListedName =
      FQuote && P.FileName.find(' ') != String::npos ? AnsiQuotedStr(P.FileName) : P.FileName;
  P.Reported = nullptr;
  FReported.emplace_back();
  P.Slot = FItems.size();
  FItems.push_back(std::move(Package));
  // The first of a name keeps the index, as a walk of the list would find it.
  FByFile.emplace(UpperCase(P.FileName), &P);
  FByShortName.emplace(UpperCase(P.ShortFileName), &P);
  FByPackageName.emplace(UpperCase(P.Info.Name), &P);
  FByIdentity.emplace(P.Identity, &P);
  Link(P);
}

std::unique_ptr<TLoadedPackage> TPackageTable::Remove(TLoadedPackage* Package) {
  // A pointer whose slot holds something else is turned away, but Slot is read to find that out,
  // so Package has to point to a live entry.
  if (!Package || Package->Slot >= FItems.size() || FItems[Package->Slot].get() != Package)
    return nullptr;
  const size_t At = Package->Slot;
  std::unique_ptr<TLoadedPackage> Owned = std::move(FItems[At]);
  FReported[At] = DelphiInterface<TPackageInfo>();
  // Only the last entry is popped. Taking B from A, B, C leaves three slots and one hole, so
  // Count() gives 2 and the Slot of C stays 2 until Compact.
  if (At + 1 == FItems.size()) {
    FItems.pop_back();
    FReported.pop_back();
  } else {
    ++FHoles;
  }
  Forget(FByFile, UpperCase(Owned->FileName), Package);
  Forget(FByShortName, UpperCase(Owned->ShortFileName), Package);
  Forget(FByPackageName, UpperCase(Owned->Info.Name), Package);
  Forget(FByIdentity, Owned->Identity, Package);
  Unlink(*Owned);
  return Owned;
}

void TPackageTable::Link(TLoadedPackage& Package) {
  for (const String& Required : Package.Info.Requires) {
    TLoadedPackage* Target = FindByShortName(ExtractFileName(Required));
    // A package naming itself gets no edge, as it would then count as required and UnloadPackage
    // would refuse it.
    if (!Target || Target == &Package) continue;
    // A package naming one requirement twice is listed once.
    if (!Target->RequiredBy.empty() && Target->RequiredBy.back() == &Package) continue;
    Target->RequiredBy.push_back(&Package);
    DependantAdded(*Target);
  }
}

void TPackageTable::Unlink(TLoadedPackage& Package) {
  for (const String& Required : Package.Info.Requires) {
    TLoadedPackage* Target = FindByShortName(ExtractFileName(Required));
    if (!Target) continue;
    // From the end: shut-down takes the last dependant each time.
    auto& By = Target->RequiredBy;
    auto It = std::find(By.rbegin(), By.rend(), &Package);
    if (It == By.rend()) continue;  // a requirement named twice
    // The base of a reverse iterator lies one past its element, hence the step. For B in A, B, C
    // this gives 1.
    const auto At = std::next(It).base() - By.begin();
    By.erase(By.begin() + At);
    DependantRemoved(*Target, static_cast<size_t>(At));
  }
  // Whatever still requires it (only at shut-down, which goes last first)
  // loses the edge with it.
  Package.RequiredBy.clear();
  // Remove has already released the table's hold on the record, so this pointer could be left
  // dangling.
  Package.Reported = nullptr;
}
