#include "KnownPackages.h"

#include <algorithm>

#include "IDEConfig.h"
#include "StandInState.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

String ExpandEnvironment(const String& Text) {
  return ExpandMacros(Text, [](const String& Name, String& Value) {
    if (!IsEnvironmentVariableSet(Name)) return false;
    Value = GetEnvironmentVariable(Name);
    return true;
  });
}

TKnownPackages::TValue TKnownPackages::MakeValue(const String& Name, const String& Data,
                                                 bool IsString) {
  TValue V;
  V.Name = Name;
  V.Data = Data;
  V.NameKey = UpperCase(Name);
  V.IsString = IsString;
  return V;
}

void TKnownPackages::Load() {
  FValues.clear();
  // One copy of the hive: reading the key value by value would look each one up.
  for (const Registry::TKey& Key : Registry::Snapshot()) {
    if (!SameText(Key.Path, FKeyPath)) continue;
    // Values of other kinds stay in their places too: writing a string over
    // one keeps it there.
    for (const Registry::TValue& V : Key.Values)
      FValues.push_back(MakeValue(V.Name, V.Data, V.IsString));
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

void TKnownPackages::ResolveValue(TValue& Value) const {
  Value.Resolved = true;
  Value.Searched = false;
  Value.IdentityState = 0;
  Value.FileName.clear();
  Value.FileKey.clear();
  String Expanded = WindowsSeparators(AnsiDequotedStr(Trim(ExpandEnvironment(Value.Name))));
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

bool TKnownPackages::Designates(TValue& Value, const TLoadedPackage& Package,
                                const String& FileKey) const {
  if (!Value.IsString) return false;
  if (!Value.Resolved) ResolveValue(Value);
  if (Value.FileKey.empty()) return false;
  if (Value.FileKey == FileKey) return true;
  if (Value.IdentityState == 0) {
    // A listed file's identity is known already.
    if (const TLoadedPackage* Listed = FTable.FindByFile(Value.FileName, nullptr)) {
      Value.Identity = Listed->Identity;
      Value.IdentityState = 1;
    } else {
      Value.IdentityState = GetFileIdentity(Value.FileName, Value.Identity) ? 1 : 2;
    }
  }
  return Value.IdentityState == 1 && Value.Identity == Package.Identity;
}

void TKnownPackages::Add(const TLoadedPackage& Package) {
  if (!FLoaded) Load();
  const String FileKey = UpperCase(Package.FileName);
  for (TValue& V : FValues)
    if (Designates(V, Package, FileKey)) return;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKey(FKeyPath, true)) return;
  Reg.WriteString(Package.FileName, Package.Info.Description);
}

void TKnownPackages::Remove(const TLoadedPackage& Package) {
  if (!FLoaded) Load();
  const String FileKey = UpperCase(Package.FileName);
  std::vector<String> Doomed;
  for (TValue& V : FValues)
    if (Designates(V, Package, FileKey)) Doomed.push_back(V.Name);
  if (Doomed.empty()) return;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKey(FKeyPath, false)) return;
  for (const String& Name : Doomed) Reg.DeleteValue(Name);
}

TKnownPackages::TValue* TKnownPackages::FindValue(const String& NameKey) {
  auto It = std::find_if(FValues.begin(), FValues.end(),
                         [&](const TValue& V) { return V.NameKey == NameKey; });
  return It == FValues.end() ? nullptr : &*It;
}

void TKnownPackages::ValueWritten(const String& KeyPath, const String& Name, const String& Data) {
  if (!FLoaded || !SameText(KeyPath, FKeyPath)) return;
  const String NameKey = UpperCase(Name);
  // An existing value keeps its place and the case of its name.
  if (TValue* V = FindValue(NameKey)) {
    V->Data = Data;
    V->IsString = true;
    return;
  }
  FValues.push_back(MakeValue(Name, Data, true));
}

void TKnownPackages::ValueDeleted(const String& KeyPath, const String& Name) {
  if (!FLoaded || !SameText(KeyPath, FKeyPath)) return;
  const String NameKey = UpperCase(Name);
  std::erase_if(FValues, [&](const TValue& V) { return V.NameKey == NameKey; });
}

void TKnownPackages::EnvironmentChanged() {
  for (TValue& V : FValues) V.Resolved = false;
}

void TKnownPackages::CommandStarted() {
  for (TValue& V : FValues) {
    V.IdentityState = 0;
    if (V.Searched) V.Resolved = false;
  }
}
