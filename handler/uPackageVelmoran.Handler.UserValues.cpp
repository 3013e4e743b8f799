// The user's own Known Packages values of packages the add-in loads for a
// project. A package can have a value and still not be loaded: the user
// switched it off ("_" before its description), or its file was missing at
// start-up. The IDE keeps such a value when the add-in loads the package,
// and deletes it when the add-in unloads the package again on leaving the
// project; it goes back as the user had it, under its own name and data.
#include "System.Classes.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "uPackageVelmoran.Handler.h"
#include "uPackageVelmoran.Utils.h"

namespace {

const char* const KnownPackagesKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";

// The string values of Known Packages, name and data, in key order.
std::vector<std::pair<String, String>> ReadKnownValues() {
  std::vector<std::pair<String, String>> Values;
  TRegistry Registry;
  Registry.SetRootKey(HKEY_CURRENT_USER);
  if (!Registry.OpenKeyReadOnly(KnownPackagesKey)) return Values;
  TStringList Names;
  Registry.GetValueNames(Names);
  for (const String& Name : Names) {
    try {
      Values.emplace_back(Name, Registry.ReadString(Name));
    } catch (const Exception&) {
      // Not a string: no package of the IDE's.
    }
  }
  return Values;
}

}  // namespace

void TPackageHandler::NoteValuesBeforeLoads() { FValuesBeforeLoads = ReadKnownValues(); }

bool TPackageHandler::IsUserValue(const String& AName) const {
  for (const auto& [Name, Data] : FValuesBeforeLoads)
    if (SameText(Name, AName)) return true;
  return false;
}

void TPackageHandler::UnloadRequired(const String& APackageNames) {
  TPackageList Packages;
  Packages.AddPackages(APackageNames);
  if (Packages.GetCount() == 0) return;
  const std::vector<std::pair<String, String>> Before =
      FValuesBeforeLoads.empty() ? std::vector<std::pair<String, String>>() : ReadKnownValues();
  DisablePackages(&Packages);
  if (Before.empty()) return;
  TStringList Now;
  for (const auto& [Name, Data] : ReadKnownValues()) Now.Add(Name);
  TRegistry Registry;
  Registry.SetRootKey(HKEY_CURRENT_USER);
  if (!Registry.OpenKey(KnownPackagesKey, false)) return;
  // Only what these unloads took away, and only as it was before the loads:
  // a value the user changed or deleted meanwhile is theirs as it stands.
  for (const auto& [Name, Data] : Before) {
    if (Now.IndexOf(Name) >= 0) continue;
    for (const auto& [OldName, OldData] : FValuesBeforeLoads)
      if (OldName == Name && OldData == Data) {
        try {
          Registry.WriteString(Name, Data);
        } catch (const Exception&) {
          // A key that refuses it leaves the value as the unload left it.
        }
        break;
      }
  }
}
