#pragma once
// The stand-in IDE: one simulated RAD Studio installation on one simulated
// Windows machine, run in this process. It owns the process-wide platform
// state while it runs (machine root, environment block, registry,
// BorlandIDEServices, SplashScreenServices), so at most one TStandInIDE may be
// started at a time.
//
// Lifecycle:
//   TStandInIDE IDE(RootDir);   nothing touched yet
//   IDE.Start();                ROOT/ide.ini read, environment block built,
//                               machine root set, HKCU.reg loaded, current dir
//                               set, services published, CorePackages loaded,
//                               then the Known Packages values
//   IDE.Open(...), ...          commands, each sending the notifications a real
//                               IDE sends, in the same order
//   IDE.Quit();                 projects closed, design packages unloaded in
//                               reverse load order (add-in finalization runs),
//                               HKCU saved, globals cleared
// The destructor quits a started IDE (errors are then only shown on the console).
//
// Who holds what: a notifier handed to AddNotifier is held by the IDE alone
// until RemoveNotifier drops that reference (during the call, or after the
// current notification returns with [IDE] ReleaseNotifiersLater=1). A
// registration still held when the module that made it unloads is reported on
// the console as a dangling registration and never called again.
//
// Errors: a malformed ide.ini, HKCU.reg, package description or .groupproj
// raises an Exception naming the file and line; a command that cannot be
// carried out raises EIDECommandError; package loads raise EPackageError.
// An error raised out of a module (Register, notifications, menu actions,
// finalization) is shown on the console as "CLASS: MESSAGE" and the command
// goes on, as the real IDE shows it and carries on.
#include <functional>
#include <memory>
#include <vector>

#include "ProjectFile.h"
#include "System.Classes.h"
#include "System.SysUtils.Exceptions.h"
#include "ToolsAPI.h"
#include "Winapi.Windows.h"

VELMORAN_DECLARE_EXCEPTION(EIDECommandError, Exception)

// One entry of the package list, as IOTAPackageInfo reports it.
struct TPackageRecord {
  String FileName;       // with directory, as loaded (quoted only with QuoteFileNames=1)
  String ShortFileName;  // "vcl150.bpl"
  String Name;           // [Package] Name
  String Description;
  bool RunOnly = false;
  bool IDEPackage = false;         // [Package] IDE=1
  std::vector<String> RequiredBy;  // file names of listed packages requiring it
  bool IsModule = false;           // an ELF shared library, not a description
};

// One value of the Known Packages key, as `known` lists it.
struct TKnownPackageRecord {
  String Name;
  String Data;
  bool SwitchedOff = false;  // its data begins with "_": known, not loaded at start-up
  bool FileFound = false;    // the file it names (macros expanded, a bare name searched) is there
};

// One line of the Project menu, depth-first; Depth 0 are the menu's own items.
struct TMenuEntry {
  String Caption;
  String Name;
  bool Enabled = true;
  int ImageIndex = -1;
  int Depth = 0;
};

struct TAboutEntry {
  int Index = 0;
  String Title;
  String Description;
  TPixelImage Image;  // a copy taken when the entry was added
};

struct TSplashEntry {
  String Caption;
  TPixelImage Image;
};

// A state-changing host call. Module is the short file name of the module whose
// code made the call ("" for the IDE itself, a user's command or test code).
enum class TTraceKind {
  Load,            // Subject file name; Ok; Detail the error message on failure
  Unload,          // Subject file name or name asked for; Ok false when refused
  Environment,     // Subject variable; Detail the new value ("" when deleted)
  RegistryWrite,   // Subject key path; Detail "NAME=DATA"
  RegistryDelete,  // Subject key path; Detail value name
  MenuInsert,      // Subject the new item's caption; Detail "before|after|child NAME"
  NotifierAdd,     // Subject "IDE" or the project file name; Detail the index
  NotifierRemove,  // same; Ok false for an index never given out (one removed already: no event)
  AboutAdd,        // Subject title; Detail the index
  AboutRemove,     // Subject title (or the index); Detail the index
  SplashAdd,       // Subject caption
  ImagesAdd,       // Subject ident; Detail "FIRST+COUNT"
  Error,           // Subject the error's class; Detail its message
  ProjectOptions   // the IDE's own switch by a project's options (ProjectPackages.h):
                   // Subject the package file; Detail "unload FILE: ok (excluded by P)"
};

struct TTraceEvent {
  TTraceKind Kind;
  String Subject;
  String Detail;
  bool Ok = true;
  String Module;
  // One line for people: "load C:\...\x.bpl: ok", "env PATH=...", ...
  String ToString() const;
};

// Start-up options from [IDE] of ide.ini, with the defaults of a fresh machine.
struct TIDEOptions {
  String BinDir = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin";
  String RegistryKey = "Software\\Embarcadero\\BDS\\18.0";
  String CurrentDir = "C:\\Users\\Public\\Documents";
  String CorePackages = "rtl150.bpl,vcl150.bpl,designide150.bpl";
  int AnsiCodePage = 1252;
  bool QuoteFileNames = false;
  int FirstNotifierIndex = 0;
  bool ReleaseNotifiersLater = false;
};

// Why the IDE refused to unload a package.
enum class TUnloadRefusal {
  None,           // not refused
  NotLoaded,      // no listed package has that name
  RequiredBy,     // a listed package requires it (RequiredBy names the first)
  RunningCode,    // its own code is running the call that asked
  InjectedFault,  // [Faults] of ide.ini refuse it
};

struct TUnloadResult {
  TUnloadRefusal Refusal = TUnloadRefusal::None;
  String RequiredBy;  // as the package list names it (quoted with QuoteFileNames=1)
};

// Why the IDE could not load a package; Reason is the second line of the
// EPackageError it raised.
enum class TLoadFailure {
  None,
  NoFileName,
  NotFound,  // the file, or one it requires
  InjectedFault,
  NotAPackage,        // unreadable, or no valid description
  ShortNameListed,    // another file of that short name is listed
  PackageNameListed,  // a listed file contains a package of that name
  Cycle,              // the requirements form a cycle
  ModuleRefused,      // the system loader refused a module
};

struct TLoadResult {
  TLoadFailure Failure = TLoadFailure::None;
  String Reason;
};

class TStandInState;

struct TDryRunSettings;

class TStandInIDE {
 public:
  // RootDir is a host directory holding ide.ini (and HKCU.reg, drive_c/ ...).
  explicit TStandInIDE(const String& RootDir);
  ~TStandInIDE();
  TStandInIDE(const TStandInIDE&) = delete;
  TStandInIDE& operator=(const TStandInIDE&) = delete;

  void Start();
  void Quit();
  // Quit while the program ends from inside a call into a module (the window
  // system ended it while a module's dialog was up): those calls never
  // return, so the IDE forgets them first and shuts down as from the top.
  void QuitAbandoningCalls();
  void Restart();  // Quit, then Start on the same root
  bool IsRunning() const;
  // Whether a quit (restarts included) left HKCU.reg without the registry's
  // changes, because it could not be written; the program then exits non-zero.
  bool RegistryLeftUnsaved() const;
  const String& GetRootDir() const { return FRootDir; }
  const TIDEOptions& GetOptions() const;

  // Commands. Paths are Windows paths ('/' separates as '\' does); a relative
  // one is taken against the current directory. Projects are matched without
  // regard to case.
  // Opening a project that is open already only makes it active. Closing the
  // open group, and quitting, close every project (closing, Destroyed) without
  // making another one active in between; a group's own closing comes last.
  void Open(const String& FileName);  // .dproj or .groupproj
  void Add(const String& FileName);   // .dproj, into the open group if there is one
  void Activate(const String& FileName);
  void Close(const String& FileName);  // a project, or the open group (all its projects)
  void SaveAs(const String& FileName, const String& NewFileName);
  void Notify(int Code, const String& FileName);  // FileNotification to every IDE notifier
  // Runs the item's action update handler, then, when enabled, the command.
  // Found by caption ('&' ignored) or by name, without regard to case.
  void InvokeMenu(const String& Caption);

  // The package services, as a user's command reaches them.
  bool LoadPackage(const String& FileName);
  bool UnloadPackage(const String& FileName);
  // How the last load and the last unload ended, whoever asked (a user, a
  // module, start-up): Failure or Refusal None when they succeeded.
  TLoadResult LastLoad() const;
  TUnloadResult LastUnload() const;

  // Listings.
  std::vector<TPackageRecord> Packages() const;
  std::vector<std::pair<String, String>> KnownPackages() const;  // key order
  std::vector<TKnownPackageRecord> KnownPackagesListing() const;
  std::vector<TMenuEntry> ProjectMenu();  // runs the update handlers first
  std::vector<TAboutEntry> AboutEntries() const;
  std::vector<TSplashEntry> SplashEntries() const;
  TCustomImageList* ImageList() const;
  TMenuItem* MainMenu() const;
  std::vector<String> OpenProjects() const;  // in open order
  String ActiveProject() const;              // "" when none
  String OpenGroup() const;                  // "" when none
  // What the add-in says a switch to Project would do now, as lines for a
  // person, with Settings instead of the project's settings file when given;
  // nothing is loaded or unloaded (DryRun.h).
  std::vector<String> DescribeProjectChange(const String& Project,
                                            const TDryRunSettings* Settings = nullptr);
  // What an open project's options exclude, as its file says; empty for a
  // project that is not open.
  std::vector<TExcludedPackage> ExcludedPackages(const String& Project) const;

  // Every state-changing host call so far, in order (cleared by Start).
  const std::vector<TTraceEvent>& Trace() const;
  void ClearTrace();
  void SetTraceSink(std::function<void(const TTraceEvent&)> Sink);
  // The IDE's own messages: start-up package failures, dangling registrations,
  // errors raised out of modules.
  const std::vector<String>& Console() const;
  void SetConsole(std::function<void(const String&)> Sink);

 private:
  String FRootDir;
  std::unique_ptr<TStandInState> FState;
};
