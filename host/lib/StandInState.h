#pragma once
// Everything a started stand-in IDE holds, shared by the pieces that implement
// it: the package list and loader, the module calls, the projects, the menus,
// the services and the registry store. One instance exists while an IDE runs.
#include <functional>
#include <memory>
#include <vector>

#include "NotifierTable.h"
#include "PackageFile.h"
#include "Projects.h"
#include "RegistryStore.h"
#include "RootLock.h"
#include "StandInIDE.h"
#include "System.SysUtils.Files.h"
#include "Vcl.ImgList.h"
#include "Vcl.Menus.h"

// One entry of the package list.
struct TLoadedPackage {
  String FileName;  // expanded, never quoted (quoting is only how it is reported)
  String ShortFileName;
  TPackageDescription Info;
  HMODULE Handle = nullptr;  // a loaded module; nullptr for a description
  bool Finalizing = false;
};

class TIDEServices;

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

  // --- calls into modules (ModuleCalls.cpp)
  // The module whose code runs the current call (nullptr: the IDE itself, a
  // user's command or test code).
  TLoadedPackage* CurrentModule() const;
  bool IsRunningCode(const TLoadedPackage* Package) const;
  // Runs Fn with Module's code marked as running; an Exception (or any error)
  // escaping it is shown and swallowed, as the IDE does at every entry point.
  void CallModule(TLoadedPackage* Module, const std::function<void()>& Fn);
  // Drops the IDE's reference to a notifier: now, or once the outermost call
  // into a module has returned when Later is set.
  void ReleaseNotifier(DelphiInterface<IOTANotifier> Notifier, TLoadedPackage* Module, bool Later);
  // Runs the deferred releases (only those of Module when given).
  void FlushReleases(TLoadedPackage* Module = nullptr);
  std::vector<TLoadedPackage*> CallStack;
  struct TPendingRelease {
    DelphiInterface<IOTANotifier> Notifier;
    TLoadedPackage* Module;
  };
  std::vector<TPendingRelease> PendingReleases;
  bool Flushing = false;

  // --- packages (PackageLoader.cpp, ModuleLoader.cpp)
  // UpdateKnown: a load or unload asked for through the package services
  // maintains Known Packages; the IDE's own start-up and shut-down do not.
  bool LoadPackage(const String& FileName, bool UpdateKnown);
  bool UnloadPackage(const String& FileName, bool UpdateKnown);
  TPackageRecord Record(const TLoadedPackage& Package) const;
  String ListedFileName(const TLoadedPackage& Package) const;  // quoted when configured
  std::vector<String> RequiredBy(const TLoadedPackage& Package) const;
  TLoadedPackage* FindByShortName(const String& ShortFileName) const;
  TLoadedPackage* FindByFile(const String& FileName) const;
  String SearchPackageFile(const String& BareName) const;
  void OpenModule(TLoadedPackage& Package);      // dlopen; raises EPackageError's reason
  void RegisterModule(TLoadedPackage& Package);  // Register, errors shown
  void FinalizeModule(TLoadedPackage& Package);  // Finalize, leftovers reported, dlclose
  void ReportDangling(TLoadedPackage& Package);
  std::vector<std::unique_ptr<TLoadedPackage>> Packages;

  // --- Known Packages (KnownPackages.cpp)
  String KnownPackagesKey() const;
  std::vector<std::pair<String, String>> KnownPackages() const;
  void AddKnownPackage(const TLoadedPackage& Package);
  void RemoveKnownPackage(const TLoadedPackage& Package);
  String ExpandEnvironment(const String& Text) const;
  bool DesignatesFile(const String& Name, const String& FileName) const;

  // --- registry persistence (RegistryStore.h)
  TRegistryStore RegistryStore;

  // --- notifiers (Notifications.cpp)
  TRegistrationTable<DelphiInterface<IOTAIDENotifier>> IDENotifiers;
  void NotifyIDE(TOTAFileNotification Code, const String& FileName);
  int FirstIndex() const { return Options.FirstNotifierIndex; }

  // --- projects (Projects.cpp, Commands.cpp)
  std::vector<DelphiInterface<TProjectModule>> Projects;  // open order
  DelphiInterface<TProjectGroup> Group;
  TProjectModule* Active = nullptr;
  TProjectModule* FindProject(const String& FileName) const;
  String FullName(const String& FileName) const;
  void CloseProject(TProjectModule* Project, bool ActivateNext);
  void CloseAll();
  void OpenProject(const String& FileName);
  void OpenGroup(const String& FileName);
  void AddProject(const String& FileName);
  void ActivateProject(const String& FileName);
  void Close(const String& FileName);
  void SaveAs(const String& FileName, const String& NewFileName);
  void SetActive(TProjectModule* Project);

  // --- menus and images (Menus.cpp)
  void BuildMainMenu();
  void AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem, bool IsAfter,
                     bool IsChild);
  std::vector<TMenuEntry> ProjectMenu();
  void InvokeMenu(const String& Caption);
  int AddImages(TCustomImageList* AImages, const String& Ident);
  std::unique_ptr<TMenuItem> MainMenu;
  std::unique_ptr<TImageList> Images;
  std::vector<std::unique_ptr<TAction>> IDEActions;
  struct TInsertedItem {
    TMenuItem* Item;
    TLoadedPackage* Module;
    bool OwnedByIDE;  // made by the IDE for an action handed without an item
  };
  std::vector<TInsertedItem> InsertedItems;
  TLoadedPackage* ModuleOfItem(TMenuItem* Item) const;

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

// Whether Item is anywhere below Root (only pointers are compared, so a freed
// item is never touched).
bool MenuHolds(TMenuItem* Root, const TMenuItem* Item);

// A path as a user or a module hands it to the IDE, with every '/' made a '\':
// Windows takes either as a separator, and the full names it reports carry
// '\' only. "C:\Work/App.dproj" => "C:\Work\App.dproj"
String WindowsSeparators(String Path);

// The started IDE, for the platform's change observers (plain callbacks).
TStandInState* ActiveState();
