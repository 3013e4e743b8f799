/*
 * Carries the packages a project excludes over into the Forbidden list of the add-in's settings
 * file. ImportExclusions reads the project, loads the settings, rewrites each name with
 * ForbiddenEntryFor and adds those SamePackage does not find in the list. It saves only when
 * something was added, and the result it returns is what Lines turns into messages.
 */
#include "ExclusionImport.h"

#include <cctype>

#include "StandInIDE.h"
#include "System.SysUtils.Paths.h"
#include "uPackageVelmoran.Config.h"

// Scans for pairs of percent signs and copies the text between them unchanged.
String ForbiddenEntryFor(const String& ExcludedName) {
  String Result;
  size_t At = 0;
  while (At < ExcludedName.size()) {
    const size_t Open = ExcludedName.find('%', At);
    const size_t Close = Open == String::npos ? String::npos : ExcludedName.find('%', Open + 1);
    if (Close == String::npos) break;
    const String Name = ExcludedName.substr(Open + 1, Close - Open - 1);
    bool IsName = !Name.empty();
    for (char C : Name) IsName &= std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_';
    Result += ExcludedName.substr(At, Open - At);
    if (IsName && !SameText(Name, "LIBSUFFIX")) {
      Result += "$(" + Name + ")";
      At = Close + 1;
    } else {
      Result += '%';
      // Only the opening sign is consumed, so the second one may still open a macro: "50% %A%"
      // becomes "50% $(A)".
      At = Open + 1;
    }
  }
  return Result + ExcludedName.substr(At);
}

namespace {

// Equal text matches first, which also covers wildcard entries; otherwise both names are reduced
// to their package file and compared.
bool SamePackage(const String& Entry, const String& Name) {
  if (SameText(Entry, Name)) return true;
  // Wildcards and "+" names are the add-in's matter; only names of files compare.
  if (Entry.empty() || Entry[0] == '+' || Entry.find_first_of("*?[") != String::npos) return false;
  return SameText(ExcludedPackageFile(Entry), ExcludedPackageFile(Name));
}

}  // namespace

TExclusionImport ImportExclusions(const String& ProjectFileName) {
  const TProjectFile Project = ReadProjectFile(ProjectFileName);
  TExclusionImport Result;
  Result.SettingsFile = TVelmoranConfig::SettingsFileName(ProjectFileName);
  TVelmoranConfig Config;
  try {
    Config.LoadFromFile(ProjectFileName);
  } catch (const Exception& E) {
    throw EIDECommandError("Cannot read " + Result.SettingsFile + ": " + E.GetMessage());
  }
  TStrings& Forbidden = *Config.GetListForbidden();
  for (const TExcludedPackage& E : Project.ExcludedPackages) {
    const String Entry = ForbiddenEntryFor(E.FileName);
    bool Present = false;
    // The list grows as entries are added, so a package the project names twice is added once and
    // its repeat is reported in AlreadyIn.
    for (int I = 0; I < Forbidden.GetCount() && !Present; ++I)
      Present = SamePackage(Trim(Forbidden.Get(I)), Entry);
    if (Present) {
      Result.AlreadyIn.push_back({Entry, E.Description});
      continue;
    }
    Forbidden.Add(Entry);
    Result.Added.push_back({Entry, E.Description});
  }
  // Returning here leaves the settings file untouched when there is nothing new.
  if (Result.Added.empty()) return Result;
  try {
    Config.SaveToFile(ProjectFileName);
  } catch (const Exception& E) {
    throw EIDECommandError("Cannot write " + Result.SettingsFile + ": " + E.GetMessage() +
                           "; it is unchanged.");
  }
  return Result;
}

// Reports from the stored result alone and reads no file; ProjectFileName serves only for the
// project's name in the messages.
std::vector<String> TExclusionImport::Lines(const String& ProjectFileName) const {
  std::vector<String> Result;
  const String Settings = ExtractFileName(SettingsFile);
  const String Project = ExtractFileName(ProjectFileName);
  if (Added.empty() && AlreadyIn.empty()) {
    Result.push_back(Project + " excludes no packages; " + Settings + " is left as it was.");
    return Result;
  }
  for (const TExcludedPackage& E : Added)
    Result.push_back(Settings + " now forbids " + E.FileName +
                     (E.Description.empty() ? "" : " (" + E.Description + ")"));
  for (const TExcludedPackage& E : AlreadyIn)
    Result.push_back(Settings + " already forbids " + E.FileName);
  if (Added.empty())
    Result.push_back(Settings + " is left as it was.");
  else
    Result.push_back("Wrote " + SettingsFile + "; the add-in applies it at the next switch to " +
                     Project + ".");
  return Result;
}
