#include "DryRun.h"

#include <algorithm>
#include <cstring>

#include "StandInIDE.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "Winapi.Windows.h"

namespace {

// The add-in's entry point; C++ types cross it, as every call between the
// IDE and a package built with the same runtime packages does.
using TDescribeProjectChange = void (*)(const String& AFileName, const String* ADefaultPath,
                                        const TStrings* ARequired, const TStrings* AForbidden,
                                        const TStrings* AListedFirst, TStrings* ALines);
const char* const EntryPoint = "DescribeProjectChange";

// The names the plan's load steps give, as they give them.
std::vector<String> LoadedNames(const std::vector<String>& APlan) {
  std::vector<String> Loaded;
  for (const String& Line : APlan)
    for (const char* Verb : {"  load back ", "  load "})
      if (Line.rfind(Verb, 0) == 0) {
        const size_t From = strlen(Verb);
        Loaded.push_back(Line.substr(From, Line.find("  (", From) - From));
        break;
      }
  return Loaded;
}

// What the add-in would load that these options exclude: the add-in loads
// it, and the IDE takes it out again.
std::vector<String> ExclusionWarnings(const std::vector<String>& AExcludes,
                                      const std::vector<String>& ALoaded) {
  std::vector<String> Warnings;
  for (const String& File : AExcludes) {
    // A bare name is the IDE's to find; in its own folder it is this file.
    const auto Same = [&](const String& Name) {
      return SameText(Name, File) ||
             (Name.find('\\') == String::npos && SameText(Name, ExtractFileName(File)));
    };
    if (std::any_of(ALoaded.begin(), ALoaded.end(), Same))
      Warnings.push_back(
          "Warning: the project's own options exclude " + File +
          " (Project > Options > Packages), and the add-in loads it; the IDE unloads it "
          "again after the add-in's switch.");
  }
  return Warnings;
}

}  // namespace

std::vector<String> AskDryRun(TPackageLoader& Loader, const String& Project,
                              const TDryRunSettings* Settings,
                              const std::vector<String>& ListedFirst) {
  for (const auto& Package : Loader.Packages().Items()) {
    if (!Package->Handle || Package->Finalizing) continue;
    auto* Describe =
        reinterpret_cast<TDescribeProjectChange>(ModuleSymbol(Package->Handle, EntryPoint));
    if (!Describe) continue;
    TStringList Lines;
    TStringList Required;
    TStringList Forbidden;
    TStringList First;
    for (const String& File : ListedFirst) First.Add(File);
    if (Settings) {
      for (const String& Line : Settings->Required) Required.Add(Line);
      for (const String& Line : Settings->Forbidden) Forbidden.Add(Line);
    }
    Loader.Calls().Call(Package.get(), [&] {
      Describe(Project, Settings ? &Settings->DefaultPath : nullptr, Settings ? &Required : nullptr,
               Settings ? &Forbidden : nullptr, &First, &Lines);
    });
    return Lines.ToVector();
  }
  throw EIDECommandError(
      "No loaded package offers a dry run; the add-in (PackageVelmoran.bpl) is not loaded.");
}

void AddProjectOptions(std::vector<String>& Plan, const TPackageLoader& Loader,
                       const TProjectPackages& Options, const String& Project,
                       const std::vector<TExcludedPackage>& Excluded) {
  if (Plan.empty()) return;
  std::vector<String> Excludes;
  Excludes.reserve(Excluded.size());
  for (const TExcludedPackage& E : Excluded) Excludes.push_back(ExcludedPackageFile(E.FileName));
  // The IDE lifts the old project's options before the add-in hears of the
  // switch and applies the new one's after it (ProjectPackages.h).
  std::vector<String> Lifted;
  std::vector<String> Applied;
  if (!SameText(Options.Project(), Project)) {
    for (auto It = Options.Unloaded().rbegin(); It != Options.Unloaded().rend(); ++It)
      Lifted.push_back("  ide: load back " + *It + "  (options of " + Options.Project() + ")");
    for (const String& File : Excludes)
      if (Loader.Packages().FindByFile(File, nullptr))
        Applied.push_back("  ide: unload " + File + "  (excluded by the project's options)");
  }
  if (!Lifted.empty()) {
    Lifted.insert(Lifted.begin(), "First the IDE lifts the options of " + Options.Project() + ":");
    Plan.insert(Plan.begin() + 1, Lifted.begin(), Lifted.end());
  }
  if (!Applied.empty()) {
    Plan.push_back("Then the IDE applies the project's own options:");
    Plan.insert(Plan.end(), Applied.begin(), Applied.end());
  }
  const std::vector<String> Warnings = ExclusionWarnings(Excludes, LoadedNames(Plan));
  Plan.insert(Plan.end(), Warnings.begin(), Warnings.end());
}
