#pragma once
// A stand-in IDE while it runs, made of parts that each keep their own data:
//   Loader        the package list, Known Packages, calls into module code, the
//                 options, and every rule of a load and an unload (PackageLoader.h)
//   IDENotifiers  the IDE notifiers and the notifications they hear (IDENotifiers.h)
//   Projects      open projects, the group, the project commands (OpenProjects.h),
//                 with the IDE's switch by the active project's options
//                 (ProjectPackages.h)
//   Menus         main menu, image list, inserted items (Menus.h)
//   About, Splash the About box's and the splash screen's entries
//   Log           the trace and the console (IDELog.h)
//   RegistryStore HKCU.reg and its log (RegistryStore.h)
// and what joins them: start-up and shut-down, what the platform's observers
// report, the services, and the registrations a module leaves behind.
#include <memory>
#include <vector>

#include "IDELog.h"
#include "IDENotifiers.h"
#include "Menus.h"
#include "NotifierTable.h"
#include "OpenProjects.h"
#include "PackageLoader.h"
#include "ProjectPackages.h"
#include "Projects.h"
#include "RegistryStore.h"
#include "RootLock.h"
#include "Services.h"
#include "StandInIDE.h"
#include "System.Win.Registry.h"

struct TIDEConfig;
struct TFaultSettings;

class TStandInState final : private TPackageLoaderEvents {
 public:
  explicit TStandInState(const String& RootDir);
  ~TStandInState();
  TStandInState(const TStandInState&) = delete;
  TStandInState& operator=(const TStandInState&) = delete;

  void Start();
  void Quit();
  bool Running() const { return FRunning; }

  TPackageLoader& Loader() { return FLoader; }
  const TPackageLoader& Loader() const { return FLoader; }
  TIDENotifiers& IDENotifiers() { return FIDENotifiers; }
  TOpenProjects& Projects() { return FProjects; }
  const TOpenProjects& Projects() const { return FProjects; }
  TProjectPackages& ProjectPackages() { return FProjectPackages; }
  TIDEMenus& Menus() { return FMenus; }
  const TIDEMenus& Menus() const { return FMenus; }
  const TRegistrationTable<TAboutEntry>& About() const { return FAbout; }
  const std::vector<TSplashEntry>& Splash() const { return FSplash; }
  TRegistryStore& RegistryStore() { return FRegistryStore; }
  const TRegistryStore& RegistryStore() const { return FRegistryStore; }
  TIDELog& Log() { return FLog; }
  const TIDELog& Log() const { return FLog; }

  // What the platform's observers report while this IDE runs.
  void EnvironmentChanged(const String& Name, const String& NewValue);
  void RegistryChanged(Registry::TChange Change, const String& KeyPath, const String& Name,
                       const String& Data);

 private:
  // The process-wide state a running IDE owns (environment block, machine
  // root, registry, faults, services, observers), set up and cleared again.
  void Publish(const TIDEConfig& Config, const TFaultSettings& Faults);
  void Unpublish();
  // What the parts report, with the module whose code made the call.
  void Trace(TTraceKind Kind, const String& Subject, const String& Detail, bool Ok) override;
  void Error(const String& ClassName, const String& Message) override;
  void Console(const String& Line) override;
  // Registrations left by a module that goes are reported and never called again.
  void ModuleGoing(TLoadedPackage& Module) override;

  String FRootDir;
  bool FRunning = false;
  TRootLock FRootLock;  // held from Start to the end of Quit
  TIDELog FLog;
  TPackageLoader FLoader{*this};
  TRegistryStore FRegistryStore;
  TIDENotifiers FIDENotifiers{FLoader.Calls()};
  TModuleHost FModuleHost{*this, FLoader.Calls(), FLoader.Options()};
  TProjectPackages FProjectPackages{FLoader, *this};
  TOpenProjects FProjects{FModuleHost, FIDENotifiers, FProjectPackages};
  TIDEMenus FMenus{*this, FLoader.Calls(), FProjects};
  TRegistrationTable<TAboutEntry> FAbout;
  std::vector<TSplashEntry> FSplash;
  TServiceParts FServiceParts{*this, FLoader, FIDENotifiers, FProjects, FMenus, FAbout, FSplash};
  DelphiInterface<TIDEServices> FServices;
};
