// Packages that are real shared libraries: loaded with the system loader,
// registered, and on unload finalized before the loader drops them.
#include "StandInState.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"
#include "Winapi.Windows.h"

namespace {

using TEntryPoint = void (*)();

// What a module left registered when it went: its code is gone, so none of it
// may ever run again, not even a destructor. It stays reachable here instead
// of being freed.
std::vector<const void*>& Graveyard() {
  static auto* Kept = new std::vector<const void*>();
  return *Kept;
}

template <class T>
void Bury(DelphiInterface<T>&& Reference) {
  Graveyard().push_back(new DelphiInterface<T>(std::move(Reference)));
}

TEntryPoint Symbol(HMODULE Handle, const char* Name) {
  return reinterpret_cast<TEntryPoint>(ModuleSymbol(Handle, Name));
}

}  // namespace

void TStandInState::OpenModule(TLoadedPackage& Package) {
  String HostPath = HostPathOf(Package.FileName);
  String Why;
  HMODULE Handle = LoadModuleFile(HostPath, Why);
  if (!Handle) throw EPackageError(Why.empty() ? "The module could not be loaded." : Why);
  RegisterModuleFileName(Handle, Package.FileName);
  Package.Handle = Handle;
}

void TStandInState::RegisterModule(TLoadedPackage& Package) {
  if (TEntryPoint Register = Symbol(Package.Handle, "Register"))
    CallModule(&Package, [Register] { Register(); });
}

void TStandInState::FinalizeModule(TLoadedPackage& Package) {
  Package.Finalizing = true;
  if (TEntryPoint Finalize = Symbol(Package.Handle, "Finalize"))
    CallModule(&Package, [Finalize] { Finalize(); });
  // Whatever the module asked to be released later must go while its code is
  // still loaded.
  FlushReleases(&Package);
  ReportDangling(Package);
  HMODULE Handle = Package.Handle;
  Package.Handle = nullptr;
  UnloadModuleFile(Handle);
  UnregisterModuleFileName(Handle);
}

void TStandInState::ReportDangling(TLoadedPackage& Package) {
  auto Report = [&](const String& What) {
    ShowConsole("Dangling registration: " + What + " of " + Package.ShortFileName +
                " is still registered after the package was unloaded.");
  };
  // Notifiers whose code is gone are never called or released again: even
  // their destructor lives in the unloaded module.
  for (auto& Entry : IDENotifiers.TakeModule(&Package)) {
    Report("IDE notifier #" + IntToStr(Entry.Index));
    Bury(std::move(Entry.Item));
  }
  for (const auto& P : Projects.Items())
    for (auto& Entry : P->TakeModule(&Package)) {
      Report("module notifier #" + IntToStr(Entry.Index) + " of " + P->FileName());
      Bury(std::move(Entry.Item));
    }
  if (TProjectGroup* Group = Projects.Group())
    for (auto& Entry : Group->TakeModule(&Package)) {
      Report("module notifier #" + IntToStr(Entry.Index) + " of " + Group->FileName());
      Bury(std::move(Entry.Item));
    }
  for (const auto& Entry : About.Entries())
    if (Entry.Module == &Package) Report("About box entry #" + IntToStr(Entry.Index));
  Menus.ForgetModule(&Package, Report, [](TMenuItem* Item) { Graveyard().push_back(Item); });
  // The entries themselves are the IDE's copies and may stay on show.
  About.ForgetModule(&Package);
}
