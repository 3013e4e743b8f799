#pragma once
// A stand-in IDE while it runs, made of parts that each keep their own data:
//   Packages  the package list and its indexes (PackageTable.h)
//   Known     the Known Packages key and its upkeep (KnownPackages.h)
//   Calls     calls into module code and deferred releases (ModuleCalls.h)
//   Projects  open projects, the group, the project commands (OpenProjects.h)
//   Menus     main menu, image list, inserted items (Menus.h)
// and what joins them: start-up and shut-down, the trace and console, loading
// and unloading (PackageLoader.cpp, LoadPlan.h, ModuleLoader.cpp), the IDE
// notifiers, the registry store (RegistryStore.cpp) and the services.
#include <functional>
#include <memory>
#include <vector>

#include "IDEFileName.h"
#include "KnownPackages.h"
#include "Menus.h"
#include "ModuleCalls.h"
#include "NotifierTable.h"
#include "OpenProjects.h"
#include "PackageTable.h"
#include "Projects.h"
#include "RegistryStore.h"
#include "RootLock.h"
#include "StandInIDE.h"
#include "System.SysUtils.Files.h"

class TIDEServices;
struct TPlannedPackage;

class TStandInState {
 public:
  explicit TStandInState(const String& RootDir);
  ~TStandInState();

  // --- lifecycle (StandInState.cpp)
  void Start();
  void Quit();
  String RootDir;
  TIDEOptions Options;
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

  // --- calls into modules (ModuleCalls.h)
  TModuleCalls Calls{
      [this](const String& ClassName, const String& Message) { ShowError(ClassName, Message); }};
  TLoadedPackage* CurrentModule() const { return Calls.Current(); }
  bool IsRunningCode(const TLoadedPackage* Package) const { return Calls.IsRunning(Package); }
  void CallModule(TLoadedPackage* Module, const std::function<void()>& Fn) {
    Calls.Call(Module, Fn);
  }
  void ReleaseNotifier(DelphiInterface<IOTANotifier> Notifier, TLoadedPackage* Module, bool Later) {
    Calls.Release(std::move(Notifier), Module, Later);
  }
  void FlushReleases(TLoadedPackage* Module = nullptr) { Calls.Flush(Module); }

  // --- packages (PackageLoader.cpp, LoadPlan.cpp, ModuleLoader.cpp)
  // UpdateKnown: a load or unload asked for through the package services
  // maintains Known Packages; the IDE's own start-up and shut-down do not.
  bool LoadPackage(const String& FileName, bool UpdateKnown);
  bool UnloadPackage(const String& FileName, bool UpdateKnown);
  // The listed package a Windows file name (expanded) denotes, by name or as
  // the same file.
  TLoadedPackage* FindListedFile(const String& FullName) const;
  // The first file of that name in BinDir or on PATH; "" when none. Identity,
  // when given, receives the file's.
  String SearchPackageFile(const String& BareName, TFileIdentity* Identity = nullptr) const;
  void OpenModule(TLoadedPackage& Package);      // dlopen; raises EPackageError's reason
  void RegisterModule(TLoadedPackage& Package);  // Register, errors shown
  void FinalizeModule(TLoadedPackage& Package);  // Finalize, leftovers reported, dlclose
  void ReportDangling(TLoadedPackage& Package);
  // A load's steps after its plan: open every module, then list and register.
  std::vector<std::unique_ptr<TLoadedPackage>> OpenPlanned(std::vector<TPlannedPackage>& Plan);
  void ListAndRegister(std::vector<std::unique_ptr<TLoadedPackage>>& Opened, bool UpdateKnown);
  TPackageTable Packages;
  TLoadResult LastLoad;
  TUnloadResult LastUnload;

  // --- Known Packages (KnownPackages.cpp)
  String KnownPackagesKey() const { return Options.RegistryKey + "\\Known Packages"; }
  std::vector<std::pair<String, String>> KnownPackages() { return Known.Values(); }
  TKnownPackages Known{Packages, [this](const String& Name) { return SearchPackageFile(Name); }};

  // --- registry persistence (RegistryStore.h)
  TRegistryStore RegistryStore;

  // --- IDE notifiers (OpenProjects.cpp)
  TRegistrationTable<DelphiInterface<IOTAIDENotifier>> IDENotifiers;
  void NotifyIDE(TOTAFileNotification Code, const String& FileName);
  int FirstIndex() const { return Options.FirstNotifierIndex; }

  // --- projects (OpenProjects.h)
  TOpenProjects Projects{*this};

  // --- menus and images (Menus.h)
  TIDEMenus Menus{*this};

  // --- About box and splash screen (Services.cpp)
  TRegistrationTable<TAboutEntry> About;
  std::vector<TSplashEntry> Splash;

  DelphiInterface<TIDEServices> Services;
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
