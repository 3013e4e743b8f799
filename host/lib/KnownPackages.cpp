// The Known Packages key: the design packages the IDE loads at start-up.
#include "IDEConfig.h"
#include "StandInState.h"
#include "System.Classes.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

String TStandInState::KnownPackagesKey() const { return Options.RegistryKey + "\\Known Packages"; }

String TStandInState::ExpandEnvironment(const String& Text) const {
  return ExpandMacros(Text, [](const String& Name, String& Value) {
    if (!IsEnvironmentVariableSet(Name)) return false;
    Value = GetEnvironmentVariable(Name);
    return true;
  });
}

bool TStandInState::DesignatesFile(const String& Name, const String& FileName) const {
  String Expanded = WindowsSeparators(AnsiDequotedStr(Trim(ExpandEnvironment(Name))));
  if (Expanded.empty()) return false;
  // A bare name stands for the file start-up loads for it, so unloading that
  // file must take the value away too, or the package comes back next time.
  if (ExtractFilePath(Expanded).empty())
    Expanded = SearchPackageFile(Expanded);
  else if (IsRelativePath(Expanded))
    return false;
  if (Expanded.empty()) return false;
  Expanded = ExpandFileName(Expanded);
  return SameText(Expanded, FileName) || SameFile(Expanded, FileName);
}

std::vector<std::pair<String, String>> TStandInState::KnownPackages() const {
  std::vector<std::pair<String, String>> Result;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKeyReadOnly(KnownPackagesKey())) return Result;
  TStringList Names;
  Reg.GetValueNames(Names);
  for (int I = 0; I < Names.GetCount(); ++I) {
    String Data;
    try {
      Data = Reg.ReadString(Names[I]);
    } catch (const ERegistryException&) {
      continue;  // not a string value: nothing the IDE could load
    }
    Result.emplace_back(Names[I], Data);
  }
  return Result;
}

void TStandInState::AddKnownPackage(const TLoadedPackage& Package) {
  for (const auto& [Name, Data] : KnownPackages())
    if (DesignatesFile(Name, Package.FileName)) return;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKey(KnownPackagesKey(), true)) return;
  Reg.WriteString(Package.FileName, Package.Info.Description);
}

void TStandInState::RemoveKnownPackage(const TLoadedPackage& Package) {
  std::vector<String> Doomed;
  for (const auto& [Name, Data] : KnownPackages())
    if (DesignatesFile(Name, Package.FileName)) Doomed.push_back(Name);
  if (Doomed.empty()) return;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  if (!Reg.OpenKey(KnownPackagesKey(), false)) return;
  for (const String& Name : Doomed) Reg.DeleteValue(Name);
}
