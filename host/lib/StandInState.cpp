// Start-up and shut-down of the stand-in IDE, and what it reports.
#include "StandInState.h"

#include "FaultInjection.h"
#include "IDEConfig.h"
#include "ModuleLoader.h"
#include "Services.h"
#include "System.Classes.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

namespace {

TStandInState* GActive = nullptr;
DelphiInterface<TSplashServices> GSplash;

void OnEnvironmentChange(const String& Name, const String&, const String& NewValue) {
  if (!GActive) return;
  GActive->Loader.Known().EnvironmentChanged();
  GActive->AddTrace(TTraceKind::Environment, Name, NewValue);
}

void OnRegistryChange(Registry::TChange Change, const String& KeyPath, const String& Name,
                      const String& Data) {
  if (!GActive) return;
  // On disk before it is reported: a kill right after the report keeps it.
  GActive->RegistryStore.Record(Change, KeyPath, Name, Data);
  if (Change == Registry::TChange::WriteValue) {
    GActive->Loader.Known().ValueWritten(KeyPath, Name, Data);
    GActive->AddTrace(TTraceKind::RegistryWrite, KeyPath, Name + "=" + Data);
  } else if (Change == Registry::TChange::DeleteValue) {
    GActive->Loader.Known().ValueDeleted(KeyPath, Name);
    GActive->AddTrace(TTraceKind::RegistryDelete, KeyPath, Name);
  }
}

// Undoes whatever a start got to, so that a failed start leaves the process
// as an IDE that never ran.
void ClearGlobals() {
  SetEnvironmentObserver(nullptr);
  Registry::SetObserver(nullptr);
  BorlandIDEServices = nullptr;
  SplashScreenServices = nullptr;
  if (GSplash) GSplash->Detach();
  GSplash = nullptr;
  DeactivateFaults();
  Registry::Clear();
  ClearEnvironmentBlock();
  GActive = nullptr;
}

}  // namespace

TStandInState* ActiveState() { return GActive; }

TStandInState::TStandInState(const String& ARootDir) : RootDir(ARootDir) {}

TStandInState::~TStandInState() {
  if (Running) Quit();
}

void TStandInState::AddTrace(TTraceKind Kind, const String& Subject, const String& Detail,
                             bool Ok) {
  TTraceEvent E{Kind, Subject, Detail, Ok, ""};
  if (TLoadedPackage* M = CurrentModule()) E.Module = M->ShortFileName;
  TraceEvents.push_back(E);
  if (TraceSink) TraceSink(E);
}

void TStandInState::ShowConsole(const String& Line) {
  ConsoleLines.push_back(Line);
  if (ConsoleSink) ConsoleSink(Line);
}

void TStandInState::ShowError(const String& ClassName, const String& Message) {
  AddTrace(TTraceKind::Error, ClassName, Message, false);
  ShowConsole(ClassName + ": " + Message);
}

void TStandInState::Start() {
  if (GActive) throw EIDECommandError("Another stand-in IDE is running in this process.");
  TraceEvents.clear();
  ConsoleLines.clear();
  RootLock.Acquire(RootDir);
  TIDEConfig Config;
  TFaultSettings Faults;
  try {
    Config = ReadIDEConfig(RootDir + "/ide.ini");
    Faults = ReadFaultSettings(RootDir + "/ide.ini");
  } catch (...) {
    RootLock.Release();
    throw;
  }
  Loader.SetOptions(Config.Options);
  try {
    GActive = this;
    ClearEnvironmentBlock();
    for (const auto& [Name, Value] : Config.Environment) SetEnvironmentVariable(Name, Value);
    SetMachineRoot(RootDir);
    SetAnsiCodePage(Options().AnsiCodePage);
    RegistryStore.Load(RootDir, [this](const String& Line) { ShowConsole(Line); });
    Loader.Known().HiveReplaced();
    ActivateFaults(Faults, Loader.Known().KeyPath());
    SetCurrentDir(Options().CurrentDir);
    IDENotifiers.Reset(Options().FirstNotifierIndex);
    About.Reset(Options().FirstNotifierIndex);
    Menus.Build();
    Services = DelphiInterface<TIDEServices>(new TIDEServices(this));
    BorlandIDEServices = PublishedServices(Services.get());
    GSplash = DelphiInterface<TSplashServices>(new TSplashServices(this));
    SplashScreenServices = DelphiInterface<IOTASplashScreenServices>(GSplash.get());
    SetEnvironmentObserver(OnEnvironmentChange);
    Registry::SetObserver(OnRegistryChange);
  } catch (...) {
    if (Services) Services->Detach();
    Services = nullptr;
    Menus.Clear();
    ClearGlobals();
    RootLock.Release();
    throw;
  }
  Running = true;

  Loader.StartUp();
  ApplyFaultsAfterStartUp();
  // A fault may have put back a hive without the key, past the observers.
  Loader.Known().HiveReplaced();
}

void TStandInState::Quit() {
  if (!Running) return;
  try {
    Projects.CloseAll();
  } catch (const Exception& E) {
    ShowError(E.ClassName(), E.GetMessage());
  }
  Loader.UnloadAll();
  // What test code or the user registered goes now; module registrations were
  // taken back (or reported) when their module went.
  for (auto& Entry : IDENotifiers.TakeAll())
    ReleaseNotifier(TakeNotifier(Entry.Item), Entry.Module, false);
  About.Reset(Options().FirstNotifierIndex);
  Splash.clear();
  Menus.Clear();
  RegistryStore.Close();
  if (Services) Services->Detach();
  Services = nullptr;
  ClearGlobals();
  Running = false;
  RootLock.Release();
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
  Menus.ForgetModule(&Package, Report, [](TMenuItem* Item) { Bury(Item); });
  // The entries themselves are the IDE's copies and may stay on show.
  About.ForgetModule(&Package);
}
