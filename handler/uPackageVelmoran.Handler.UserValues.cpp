// The user's own Known Packages values of packages the add-in loads for a
// project. A package can have a value and still not be loaded: the user
// switched it off ("_" before its description), or its file was missing at
// start-up. The IDE keeps such a value when the add-in loads the package,
// and deletes it when the add-in unloads the package again on leaving the
// project; it goes back as the user had it, under its own name and data.
#include <unordered_set>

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

void TPackageHandler::NoteValuesBeforeLoads(const TStrings& ALoading) {
  FValuesBeforeLoads = ReadKnownValues();
  // Already in the record the loads are about to write: a kill during them
  // must not take these out.
  NoteUserValues(ALoading.GetCommaText());
}

void TPackageHandler::NoteUserValues(const String& ALoaded) {
  FUserValues.clear();
  TPackageList Loaded;
  Loaded.AddPackages(ALoaded);
  if (Loaded.GetCount() == 0) return;
  // By short file name, the one part a value names the same way whatever its
  // form ("$(BDS)\bin\x.bpl", a bare "x.bpl"): a value of a namesake in
  // another folder is kept too, which only writes back what is there.
  std::unordered_set<String> Short;
  for (const String& Name : Loaded) Short.insert(UpperCase(ExtractFileName(Name)));
  for (const auto& Value : FValuesBeforeLoads)
    if (Short.count(UpperCase(ExtractFileName(Trim(AnsiDequotedStr(Value.first))))))
      FUserValues.push_back(Value);
}

bool TPackageHandler::IsUserValue(const String& AName) const {
  for (const auto& [Name, Data] : FUserValues)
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
  FUserValues.clear();
  if (Before.empty()) return;
  // Sorted once filled: each name of Before is looked for in a key of any size.
  TStringList Now;
  for (const auto& [Name, Data] : ReadKnownValues()) Now.Add(Name);
  Now.SetSorted(true);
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
