// Start-up and shut-down of the stand-in IDE, and what it reports.
#include "StandInState.h"

#include "FaultInjection.h"
#include "IDEConfig.h"
#include "ModuleLoader.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

// The IDE that is published now. The observers below are plain functions with no context of their
// own, so they find their IDE here; it also keeps a second one from starting in this process.
TStandInState* GActive = nullptr;
// Kept under its concrete type because Unpublish has to call Detach, which the published interface
// pointer does not offer.
DelphiInterface<TSplashServices> GSplash;

void OnEnvironmentChange(const String& Name, const String&, const String& NewValue) {
  if (GActive) GActive->EnvironmentChanged(Name, NewValue);
}

void OnRegistryChange(Registry::TChange Change, const String& KeyPath, const String& Name,
                      const String& Data) {
  if (GActive) GActive->RegistryChanged(Change, KeyPath, Name, Data);
}

}  // namespace

TStandInState::TStandInState(const String& ARootDir) : FRootDir(ARootDir) {}

TStandInState::~TStandInState() {
  if (FRunning) Quit();
}

void TStandInState::Trace(TTraceKind Kind, const String& Subject, const String& Detail, bool Ok) {
  TTraceEvent E{Kind, Subject, Detail, Ok, ""};
  // With no module's code running, Module stays "", which stands for the IDE itself, a user's
  // command or test code.
  if (TLoadedPackage* M = FLoader.Calls().Current()) E.Module = M->ShortFileName;
  FLog.AddTrace(E);
  // Counted last, so the event is already in the log whatever the count sets off.
  FaultCountCall();
}

void TStandInState::Console(const String& Line) { FLog.AddConsole(Line); }

void TStandInState::Error(const String& ClassName, const String& Message) {
  Trace(TTraceKind::Error, ClassName, Message, false);
  Console(ClassName + ": " + Message);
}

void TStandInState::EnvironmentChanged(const String& Name, const String& NewValue) {
  // Brought up to date before the trace goes out, so a trace sink that asks for the known packages
  // gets an answer for the new environment.
  FLoader.Known().EnvironmentChanged();
  Trace(TTraceKind::Environment, Name, NewValue, true);
}

void TStandInState::RegistryChanged(Registry::TChange Change, const String& KeyPath,
                                    const String& Name, const String& Data) {
  // On disk before it is reported: a kill right after the report keeps it.
  FRegistryStore.Record(Change, KeyPath, Name, Data);
  // Only written and deleted values reach the known packages and the trace; other kinds of change
  // are just recorded in the store. Writing "1" to "A" is traced as "A=1".
  if (Change == Registry::TChange::WriteValue) {
    FLoader.Known().ValueWritten(KeyPath, Name, Data);
    Trace(TTraceKind::RegistryWrite, KeyPath, Name + "=" + Data, true);
  } else if (Change == Registry::TChange::DeleteValue) {
    FLoader.Known().ValueDeleted(KeyPath, Name);
    Trace(TTraceKind::RegistryDelete, KeyPath, Name, true);
  }
}

void TStandInState::Start() {
  // Tested before the log is cleared and the root locked, so a refused start changes nothing.
  if (GActive) throw EIDECommandError("Another stand-in IDE is running in this process.");
  FLog.Clear();
  FRootLock.Acquire(FRootDir);
  TIDEConfig Config;
  TFaultSettings Faults;
  try {
    Config = ReadIDEConfig(FRootDir + "/ide.ini");
    Faults = ReadFaultSettings(FRootDir + "/ide.ini");
  } catch (...) {
    // Nothing has been published yet, so the lock is all there is to give back.
    FRootLock.Release();
    throw;
  }
  FLoader.SetOptions(Config.Options);
  try {
    Publish(Config, Faults);
  } catch (...) {
    FMenus.Clear();
    Unpublish();
    FRootLock.Release();
    throw;
  }
  // Set before the packages load: Quit does nothing while this is false, so an error out of
  // StartUp would otherwise leave the published globals with no way to undo them.
  FRunning = true;
  FLoader.StartUp();
  ApplyFaultsAfterStartUp();
  // A fault may have put back a hive without the key, past the observers.
  FLoader.Known().HiveReplaced();
}

void TStandInState::Publish(const TIDEConfig& Config, const TFaultSettings& Faults) {
  const TIDEOptions& Options = FLoader.Options();
  GActive = this;
  ClearEnvironmentBlock();
  for (const auto& [Name, Value] : Config.Environment) SetEnvironmentVariable(Name, Value);
  SetMachineRoot(FRootDir);
  SetAnsiCodePage(Options.AnsiCodePage);
  // The hive has to be loaded before HiveReplaced makes the known packages follow it.
  FRegistryStore.Load(FRootDir, [this](const String& Line) { Console(Line); });
  FLoader.Known().HiveReplaced();
  ActivateFaults(Faults, FLoader.Known().KeyPath());
  SetCurrentDir(Options.CurrentDir);
  FIDENotifiers.Reset(Options.FirstNotifierIndex);
  FAbout.Reset(Options.FirstNotifierIndex);
  FMenus.Build();
  FServices = DelphiInterface<TIDEServices>(new TIDEServices(&FServiceParts));
  BorlandIDEServices = PublishedServices(FServices.get());
  GSplash = DelphiInterface<TSplashServices>(new TSplashServices(&FServiceParts));
  SplashScreenServices = DelphiInterface<IOTASplashScreenServices>(GSplash.get());
  // The observers come last, so that building the environment and loading the hive are not traced
  // as changes or recorded in the store again.
  SetEnvironmentObserver(OnEnvironmentChange);
  Registry::SetObserver(OnRegistryChange);
}

// Undoes whatever a start got to, so that a failed start leaves the process
// as an IDE that never ran.
void TStandInState::Unpublish() {
  // Detached before the reference is dropped: a module may still hold the object and keep it
  // alive, and its calls must then raise instead of reaching parts that are shut down. The null
  // test covers a start that failed before this was created.
  if (FServices) FServices->Detach();
  FServices = nullptr;
  // Both observers go before the registry and environment are wiped below; otherwise the wipe
  // could be reported as changes made in the IDE.
  SetEnvironmentObserver(nullptr);
  Registry::SetObserver(nullptr);
  BorlandIDEServices = nullptr;
  SplashScreenServices = nullptr;
  if (GSplash) GSplash->Detach();
  GSplash = nullptr;
  DeactivateFaults();
  Registry::Clear();
  ClearEnvironmentBlock();
  // Cleared last, since from here on another IDE may start in this process.
  GActive = nullptr;
}

void TStandInState::Quit() {
  if (!FRunning) return;
  try {
    // An error while closing projects is reported and the shut-down goes on, so the packages are
    // still unloaded and the globals released.
    FProjects.CloseAll();
  } catch (const Exception& E) {
    Error(E.ClassName(), E.GetMessage());
  }
  // The services are still published at this point, because the add-ins' finalization code may
  // call them, for instance to remove its notifiers.
  FLoader.UnloadAll();
  // What test code or the user registered goes now; module registrations were
  // taken back (or reported) when their module went.
  for (auto& Entry : FIDENotifiers.TakeAll())
    FLoader.Calls().Release(TakeNotifier(Entry.Item), Entry.Module, false);
  FAbout.Reset(FLoader.Options().FirstNotifierIndex);
  FSplash.clear();
  FMenus.Clear();
  // Must come before Unpublish, which empties the registry that is to be saved.
  FRegistryStore.Close();
  Unpublish();
  FRunning = false;
  // Given back at the very end, so that another process cannot take the root while it is still
  // being written.
  FRootLock.Release();
}

// Takes back what an unloading package left registered and reports each piece on the console.
// Notifiers are taken from the IDE's table, then from every open project, then from the open
// group, so that no later notification can reach them.
void TStandInState::ModuleGoing(TLoadedPackage& Package) {
  auto Report = [&](const String& What) {
    Console("Dangling registration: " + What + " of " + Package.ShortFileName +
            " is still registered after the package was unloaded.");
  };
  // Notifiers whose code is gone are never called or released again: even
  // their destructor lives in the unloaded module.
  for (auto& Entry : FIDENotifiers.TakeModule(&Package)) {
    Report("IDE notifier #" + IntToStr(Entry.Index));
    Bury(std::move(Entry.Item));
  }
  for (const auto& P : FProjects.Items())
    for (auto& Entry : P->TakeModule(&Package)) {
      Report("module notifier #" + IntToStr(Entry.Index) + " of " + P->FileName());
      Bury(std::move(Entry.Item));
    }
  if (TProjectGroup* Group = FProjects.Group())
    for (auto& Entry : Group->TakeModule(&Package)) {
      Report("module notifier #" + IntToStr(Entry.Index) + " of " + Group->FileName());
      Bury(std::move(Entry.Item));
    }
  // About box entries are reported but stay listed. This has to run before ForgetModule below,
  // while the entries can still be matched to the package.
  for (const auto& Entry : FAbout.Entries())
    if (Entry.Module == &Package) Report("About box entry #" + IntToStr(Entry.Index));
  // Menu leftovers are reported through the same function, and the items handed back are buried
  // like the notifiers instead of being deleted.
  FMenus.ForgetModule(&Package, Report, [](TMenuItem* Item) { Bury(Item); });
  // The entries themselves are the IDE's copies and may stay on show.
  FAbout.ForgetModule(&Package);
}
