/*
 * Parses an export and accepts it only if some key lies at or below IDEKey. Each key path is cut
 * down to its IDE key and compared without regard to letter case; foreign IDE keys are gathered on
 * the way and either returned beside the accepted keys or used to word the refusal.
 * ExportedKnownPackages then works on the accepted result and parses nothing itself.
 */
#include "RegistryExport.h"

#include "System.SysUtils.Strings.h"

namespace {

// "Software\VENDOR\PRODUCT\VERSION" of the IDEs that keep their settings so,
// from the key's path; "" for any other key.
String IDEKeyOf(const String& Path) {
  const std::vector<String> Names = SplitString(Path, '\\');
  // Four names are the least that reach a version: "Software\Embarcadero\BDS" alone gives "",
  // while "Software\Embarcadero\BDS\19.0\Known Packages" is cut to its first four.
  if (Names.size() < 4 || !SameText(Names[0], "Software")) return "";
  const bool Vendor = SameText(Names[1], "Embarcadero") || SameText(Names[1], "CodeGear") ||
                      SameText(Names[1], "Borland");
  const bool Product =
      SameText(Names[2], "BDS") || SameText(Names[2], "Delphi") || SameText(Names[2], "C++Builder");
  if (!Vendor || !Product) return "";
  return Names[0] + "\\" + Names[1] + "\\" + Names[2] + "\\" + Names[3];
}

// "Software\\Embarcadero\\BDS\\19.0" => "BDS 19.0"
String VersionOf(const String& IDEKey) {
  const std::vector<String> Names = SplitString(IDEKey, '\\');
  return Names.size() < 4 ? IDEKey : Names[2] + " " + Names[3];
}

bool Holds(const std::vector<String>& List, const String& Item) {
  for (const String& S : List)
    if (SameText(S, Item)) return true;
  return false;
}

const char* const Hkcu = "HKEY_CURRENT_USER\\";

}  // namespace

TRegistryExport ReadRegistryExport(const TBytes& Data, const String& FileName,
                                   const String& IDEKey) {
  TRegistryExport Export;
  Export.Keys = Registry::ParseRegFile(Data, FileName);
  bool HoldsIDEKey = false;
  for (const Registry::TKey& Key : Export.Keys) {
    const String Found = IDEKeyOf(Key.Path);
    if (Found.empty()) continue;
    // Found has exactly four names, so an IDEKey with more or fewer, or with a trailing backslash,
    // would never match.
    if (SameText(Found, IDEKey)) {
      HoldsIDEKey = true;
    } else if (!Holds(Export.OtherIDEKeys, Found)) {
      // Each foreign IDE key is kept once, in order of first appearance and in that spelling,
      // however many subkeys it has.
      Export.OtherIDEKeys.push_back(Found);
    }
  }
  if (HoldsIDEKey) return Export;
  const String HowToExport = "export " + String(Hkcu) + IDEKey +
                             " from the IDE you use the add-in with (in regedit: select the key, "
                             "then File > Export)";
  if (Export.OtherIDEKeys.empty())
    throw Exception(FileName + " holds no key of the IDE; " + HowToExport + ".");
  // The list cannot be empty here, as that case was thrown above.
  const String& Other = Export.OtherIDEKeys.front();
  String Versions;
  for (const String& K : Export.OtherIDEKeys)
    Versions += (Versions.empty() ? "" : ", ") + VersionOf(K);
  // substr(1) drops the small "e" of HowToExport so that the same text can start a sentence with
  // "E". HowToExport must therefore keep beginning with "export".
  throw Exception(FileName + " is an export of " + Versions + ", but the add-in is built for " +
                  VersionOf(IDEKey) + ": it keeps its packages under " + Hkcu + IDEKey +
                  "\\Known Packages only, and would never see these. E" + HowToExport.substr(1) +
                  "; or, to try these packages all the same, change " + Other + " to " + IDEKey +
                  " in the key lines of a copy of the export and give the copy.");
}

std::vector<Registry::TValue> ExportedKnownPackages(const TRegistryExport& Export,
                                                    const String& IDEKey) {
  // Stays empty when the key is absent. Keys below Known Packages don't match, and values of other
  // types are skipped.
  std::vector<Registry::TValue> Values;
  for (const Registry::TKey& Key : Export.Keys)
    if (SameText(Key.Path, IDEKey + "\\Known Packages"))
      for (const Registry::TValue& V : Key.Values)
        if (V.IsString) Values.push_back(V);
  return Values;
}
