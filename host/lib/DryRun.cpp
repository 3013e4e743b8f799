#include "DryRun.h"

#include "StandInIDE.h"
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
