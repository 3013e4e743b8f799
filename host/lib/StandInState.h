#pragma once
// A stand-in IDE while it runs, made of parts that each keep their own data:
//   Loader    the package list, Known Packages, calls into module code, the
//             options, and every rule of a load and an unload (PackageLoader.h)
//   Projects  open projects, the group, the project commands (OpenProjects.h)
//   Menus     main menu, image list, inserted items (Menus.h)
// and what joins them: start-up and shut-down, the trace and console, the IDE
// notifiers, the registry store (RegistryStore.h) and the services.
#include <functional>
#include <memory>
#include <vector>

#include "IDEFileName.h"
#include "Menus.h"
#include "NotifierTable.h"
#include "OpenProjects.h"
#include "PackageLoader.h"
#include "ProjectPackages.h"
#include "Projects.h"
#include "RegistryStore.h"
#include "RootLock.h"
#include "StandInIDE.h"
#include "System.SysUtils.Files.h"

class TIDEServices;

class TStandInState final : private TPackageLoaderEvents {
 public:
  explicit TStandInState(const String& RootDir);
  ~TStandInState();

  // --- lifecycle (StandInState.cpp)
  void Start();
  void Quit();
  String RootDir;
  bool Running = false;
  TRootLock RootLock;  // held from Start to the end of Quit

  // --- what the IDE reports (Trace.cpp, StandInState.cpp)
  void AddTrace(TTraceKind Kind, const String& Subject, const String& Detail, bool Ok = true);
  void ShowConsole(const String& Line);
  // "CLASS: MESSAGE", as the IDE shows an error and carries on.
  void ShowError(const String& ClassName, const String& Message);
  std::vector<TTraceEvent> TraceEvents;
  std::function<void(const TTraceEvent&)> TraceSink;
  std::vector<String> ConsoleLines;
  std::function<void(const String&)> ConsoleSink;

  // --- packages, Known Packages, calls into modules (PackageLoader.h)
  TPackageLoader Loader{*this};
  const TIDEOptions& Options() const { return Loader.Options(); }
  TLoadedPackage* CurrentModule() const { return Loader.Calls().Current(); }
  void CallModule(TLoadedPackage* Module, const std::function<void()>& Fn) {
    Loader.Calls().Call(Module, Fn);
  }
  void ReleaseNotifier(DelphiInterface<IOTANotifier> Notifier, TLoadedPackage* Module, bool Later) {
    Loader.Calls().Release(std::move(Notifier), Module, Later);
  }

  // --- registry persistence (RegistryStore.h)
  TRegistryStore RegistryStore;

  // --- IDE notifiers (OpenProjects.cpp)
  TRegistrationTable<DelphiInterface<IOTAIDENotifier>> IDENotifiers;
  void NotifyIDE(TOTAFileNotification Code, const String& FileName);
  int FirstIndex() const { return Options().FirstNotifierIndex; }

  // --- projects (OpenProjects.h) and the IDE's switch by their options
  // (ProjectPackages.h)
  TOpenProjects Projects{*this};
  TProjectPackages ProjectPackages{Loader, *this};

  // --- menus and images (Menus.h)
  TIDEMenus Menus{*this};

  // --- About box and splash screen (Services.cpp)
  TRegistrationTable<TAboutEntry> About;
  std::vector<TSplashEntry> Splash;

  DelphiInterface<TIDEServices> Services;

 private:
  // What the package loader reports.
  void Trace(TTraceKind Kind, const String& Subject, const String& Detail, bool Ok) override {
    AddTrace(Kind, Subject, Detail, Ok);
  }
  void Error(const String& ClassName, const String& Message) override {
    ShowError(ClassName, Message);
  }
  void Console(const String& Line) override { ShowConsole(Line); }
  void ModuleGoing(TLoadedPackage& Module) override { ReportDangling(Module); }
  // Registrations left by a module that goes are reported and never called again.
  void ReportDangling(TLoadedPackage& Package);
};

// The reference a registration held, as the notifier base the release works on;
// the registration's own reference is dropped, so the count is unchanged.
template <class T>
DelphiInterface<IOTANotifier> TakeNotifier(DelphiInterface<T>& Held) {
  DelphiInterface<IOTANotifier> Result(Held);
  Held.Release();
  return Result;
}

// The started IDE, for the platform's change observers (plain callbacks).
TStandInState* ActiveState();
