#include "KnownPackages.h"

#include <algorithm>

#include "IDEConfig.h"
#include "IDEFileName.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

String ExpandEnvironment(const String& Text) {
  return ExpandMacros(Text, [](const String& Name, String& Value) {
    // A variable set to nothing expands to nothing, while an unset one returns false and keeps its
    // macro.
    if (!IsEnvironmentVariableSet(Name)) return false;
    Value = GetEnvironmentVariable(Name);
    return true;
  });
}

void TKnownPackages::Append(const String& Name, const String& Data, bool IsString) {
  TValue& V = FValues.emplace_back();
  V.Order = FNextOrder++;
  V.Name = Name;
  V.Data = Data;
  V.NameKey = UpperCase(Name);
  V.IsString = IsString;
  auto It = std::prev(FValues.end());
  // A key holds one value of a name; the first one read stands for it.
  FByName.emplace(V.NameKey, It);
  if (FIndexed) Index(V);
}

void TKnownPackages::Load() {
  FValues.clear();
  FByName.clear();
  DropIndex();
  // One copy of the hive: reading the key value by value would look each one up.
  for (const Registry::TKey& Key : Registry::Snapshot()) {
    if (!SameText(Key.Path, FKeyPath)) continue;
    // Values of other kinds stay in their places too: writing a string over
    // one keeps it there.
    for (const Registry::TValue& V : Key.Values) Append(V.Name, V.Data, V.IsString);
  }
  FLoaded = true;
}

std::vector<std::pair<String, String>> TKnownPackages::Values() {
  if (!FLoaded) Load();
  std::vector<std::pair<String, String>> Result;
  Result.reserve(FValues.size());
  for (const TValue& V : FValues)
    if (V.IsString) Result.emplace_back(V.Name, V.Data);
  return Result;
}

bool TKnownPackages::Holds(const String& Name) {
  if (!FLoaded) Load();
  const auto It = FByName.find(UpperCase(Name));
  return It != FByName.end() && It->second->IsString;
}

namespace {

bool IsSwitchedOff(const String& Data) { return !Data.empty() && Data[0] == '_'; }

// A drive and a folder from its root, or a share: nothing the environment
// holds (a macro, the search path, a current folder) can change what it names.
bool IsFullyQualified(const String& Name) {
  if (Name.size() >= 2 && Name[0] == '\\' && Name[1] == '\\') return true;
  return Name.size() >= 3 && Name[1] == ':' && Name[2] == '\\';
}

}  // namespace

bool TKnownPackages::SwitchedOff(const String& Name) {
  if (!FLoaded) Load();
  const auto It = FByName.find(UpperCase(Name));
  return It != FByName.end() && It->second->IsString && IsSwitchedOff(It->second->Data);
}

std::vector<TKnownPackageRecord> TKnownPackages::Listing() {
  if (!FLoaded) Load();
  std::vector<TKnownPackageRecord> Result;
  for (TValue& V : FValues) {
    if (!V.IsString) continue;
    if (!V.Resolved) ResolveValue(V);
    if (!V.FileName.empty() && V.IdentityState == 0) TakeIdentity(V);
    Result.push_back({V.Name, V.Data, IsSwitchedOff(V.Data),
                      !V.FileName.empty() && V.IdentityState == 1 && V.Identity.IsFile});
  }
  return Result;
}

void TKnownPackages::ResolveValue(TValue& Value) const {
  Value.Resolved = true;
  Value.Searched = false;
  Value.IdentityState = 0;
  Value.FileName.clear();
  Value.FileKey.clear();
  String Expanded = IDEFileName(ExpandEnvironment(Value.Name));
  Value.FromEnvironment = Value.Name.find("$(") != String::npos || !IsFullyQualified(Expanded);
  if (Expanded.empty()) return;
  // A bare name stands for the file start-up loads for it, so unloading that
  // file must take the value away too, or the package comes back next time.
  if (ExtractFilePath(Expanded).empty()) {
    Expanded = FSearch(Expanded);
    Value.Searched = true;
  } else if (IsRelativePath(Expanded))
    return;
  if (Expanded.empty()) return;
  Value.FileName = ExpandFileName(Expanded);
  Value.FileKey = UpperCase(Value.FileName);
}

void TKnownPackages::TakeIdentity(TValue& Value) const {
  // A listed file's identity is known already.
  if (const TLoadedPackage* Listed = FTable.FindByFile(Value.FileName, nullptr)) {
    Value.Identity = Listed->Identity;
    Value.IdentityState = 1;
    Value.IdentityListed = true;
  } else {
    Value.IdentityState = GetFileIdentity(Value.FileName, Value.Identity) ? 1 : 2;
    Value.IdentityListed = false;
  }
}

void TKnownPackages::Index(TValue& Value) {
  if (!Value.IsString) return;
  if (!Value.Resolved) ResolveValue(Value);
  if (Value.Searched) FOnDisk.insert(&Value);
  if (Value.FromEnvironment) FOnEnvironment.insert(&Value);
  if (Value.FileKey.empty()) return;
  FByFileKey[Value.FileKey].push_back(&Value);
  if (Value.IdentityState == 0) TakeIdentity(Value);
  if (!Value.IdentityListed) FOnDisk.insert(&Value);
  if (Value.IdentityState == 1) FByIdentity[Value.Identity].push_back(&Value);
}

void TKnownPackages::Unindex(TValue& Value) {
  auto Drop = [&Value](auto& Map, const auto& Key) {
    auto It = Map.find(Key);
    if (It == Map.end()) return;
    std::erase(It->second, &Value);
    if (It->second.empty()) Map.erase(It);
  };
  Drop(FByFileKey, Value.FileKey);
  Drop(FByIdentity, Value.Identity);
  FOnDisk.erase(&Value);
  FStale.erase(&Value);
  FOnEnvironment.erase(&Value);
}

void TKnownPackages::Unsettle(TValue& Value) {
  Value.IdentityState = 0;
  if (Value.Searched) Value.Resolved = false;
}

void TKnownPackages::DropIndex() {
  FIndexed = false;
  FByFileKey.clear();
  FByIdentity.clear();
  FOnDisk.clear();
  FStale.clear();
  FOnEnvironment.clear();
}

void TKnownPackages::EnsureIndex() {
  if (!FLoaded) Load();
  if (FIndexed) {
    for (TValue* V : FStale) Index(*V);
    FStale.clear();
    return;
  }
  for (TValue& V : FValues) Index(V);
  FIndexed = true;
}

std::vector<TKnownPackages::TValue*> TKnownPackages::Designating(const TLoadedPackage& Package) {
  EnsureIndex();
  std::vector<TValue*> Result;
  if (auto It = FByFileKey.find(UpperCase(Package.FileName)); It != FByFileKey.end())
    Result = It->second;
  // A value can match by name and by identity; the search keeps it from being returned twice.
  if (auto It = FByIdentity.find(Package.Identity); It != FByIdentity.end())
    for (TValue* V : It->second)
      if (std::find(Result.begin(), Result.end(), V) == Result.end()) Result.push_back(V);
  std::sort(Result.begin(), Result.end(),
            [](const TValue* A, const TValue* B) { return A->Order < B->Order; });
  return Result;
}

void TKnownPackages::Add(const TLoadedPackage& Package) {
  if (!Designating(Package).empty()) return;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKey(FKeyPath, true)) return;
  Reg.WriteString(Package.FileName, Package.Info.Description);
}

void TKnownPackages::Remove(const TLoadedPackage& Package) {
  std::vector<String> Doomed;
  // Names are copied before anything is deleted: a deletion reported to ValueDeleted erases the
  // very values these pointers lead to.
  for (const TValue* V : Designating(Package)) Doomed.push_back(V->Name);
  if (Doomed.empty()) return;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKey(FKeyPath, false)) return;
  for (const String& Name : Doomed) Reg.DeleteValue(Name);
}

void TKnownPackages::ValueWritten(const String& KeyPath, const String& Name, const String& Data) {
  // Before the first load there is nothing to update; Load will read the hive as it then stands.
  if (!FLoaded || !SameText(KeyPath, FKeyPath)) return;
  // An existing value keeps its place and the case of its name.
  if (auto It = FByName.find(UpperCase(Name)); It != FByName.end()) {
    TValue& V = *It->second;
    V.Data = Data;
    // The file comes from the name, so new data leaves the index valid. A value that has just
    // become a string was skipped by Index and has to be filed now.
    if (!V.IsString) {
      V.IsString = true;
      if (FIndexed) Index(V);
    }
    return;
  }
  Append(Name, Data, true);
}

void TKnownPackages::ValueDeleted(const String& KeyPath, const String& Name) {
  if (!FLoaded || !SameText(KeyPath, FKeyPath)) return;
  auto It = FByName.find(UpperCase(Name));
  if (It == FByName.end()) return;
  Unindex(*It->second);
  FValues.erase(It->second);
  FByName.erase(It);
}

void TKnownPackages::EnvironmentChanged() {
  if (!FIndexed) {
    for (TValue& V : FValues) V.Resolved = false;
    return;
  }
  // The add-in sets the search path at every switch; a full name stays put,
  // and so does an identity the package list holds.
  for (TValue* V : FStale) V->Resolved = false;
  std::vector<TValue*> Moved(FOnEnvironment.begin(), FOnEnvironment.end());
  Moved.insert(Moved.end(), FOnDisk.begin(), FOnDisk.end());
  for (TValue* V : Moved) {
    Unindex(*V);
    V->Resolved = false;
    FStale.insert(V);
  }
}

void TKnownPackages::CommandStarted() {
  if (!FIndexed) {
    for (TValue& V : FValues) Unsettle(V);
    return;
  }
  // A stale value may have been listed (`known`) since it left the index.
  for (TValue* V : FStale) Unsettle(*V);
  std::vector<TValue*> OnDisk(FOnDisk.begin(), FOnDisk.end());
  for (TValue* V : OnDisk) {
    Unindex(*V);
    Unsettle(*V);
    FStale.insert(V);
  }
}

void TKnownPackages::PackageUnlisted(const TLoadedPackage& Package) {
  if (!FIndexed) return;
  const auto It = FByFileKey.find(UpperCase(Package.FileName));
  if (It == FByFileKey.end()) return;
  for (TValue* V : It->second)
    if (V->IdentityListed) {
      V->IdentityListed = false;
      FOnDisk.insert(V);
    }
}
