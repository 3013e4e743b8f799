#include "DryRun.h"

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
                                        TStrings* ALines);
const char* const EntryPoint = "DescribeProjectChange";

}  // namespace

std::vector<String> AskDryRun(TPackageLoader& Loader, const String& Project,
                              const TDryRunSettings* Settings) {
  for (const auto& Package : Loader.Packages().Items()) {
    if (!Package->Handle || Package->Finalizing) continue;
    auto* Describe =
        reinterpret_cast<TDescribeProjectChange>(ModuleSymbol(Package->Handle, EntryPoint));
    if (!Describe) continue;
    TStringList Lines;
    TStringList Required;
    TStringList Forbidden;
    if (Settings) {
      for (const String& Line : Settings->Required) Required.Add(Line);
      for (const String& Line : Settings->Forbidden) Forbidden.Add(Line);
    }
    Loader.Calls().Call(Package.get(), [&] {
      Describe(Project, Settings ? &Settings->DefaultPath : nullptr, Settings ? &Required : nullptr,
               Settings ? &Forbidden : nullptr, &Lines);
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
  for (const TExcludedPackage& E : Excluded) Excludes.push_back(ExcludedPackageFile(E.FileName));
  std::vector<String> Own;
  if (!SameText(Options.Project(), Project)) {
    for (auto It = Options.Unloaded().rbegin(); It != Options.Unloaded().rend(); ++It)
      Own.push_back("  ide: load back " + *It + "  (options of " + Options.Project() + ")");
    for (const String& File : Excludes)
      if (Loader.Packages().FindByFile(File, nullptr))
        Own.push_back("  ide: unload " + File + "  (excluded by the project's options)");
  }
  if (!Own.empty()) {
    Own.insert(Own.begin(), "First the IDE's own switch, by the projects' options:");
    Plan.insert(Plan.begin() + 1, Own.begin(), Own.end());
  }
  // What the add-in would load, or a Required entry names, that these
  // options exclude: the IDE takes it out for the project, and the add-in
  // brings it back.
  std::vector<String> Loaded;  // names as the plan's load steps give them
  for (const String& Line : Plan)
    for (const char* Verb : {"  load back ", "  load "})
      if (Line.rfind(Verb, 0) == 0) {
        const size_t From = strlen(Verb);
        Loaded.push_back(Line.substr(From, Line.find("  (", From) - From));
        break;
      }
  std::vector<String> Warnings;
  for (const String& File : Excludes) {
    for (const String& Name : Loaded) {
      // A bare name is the IDE's to find; in its own folder it is this file.
      const bool Same = SameText(Name, File) ||
                        (Name.find('\\') == String::npos && SameText(Name, ExtractFileName(File)));
      if (!Same) continue;
      Warnings.push_back("Warning: the project's own options exclude " + File +
                         " (Project > Options > Packages), and the add-in loads it.");
      break;
    }
  }
  Plan.insert(Plan.end(), Warnings.begin(), Warnings.end());
}
