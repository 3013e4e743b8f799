#pragma once
// The IDE's package services: the package list, the Known Packages key, the
// calls into module code and the options of ide.ini they follow, and every
// rule of a load and an unload.
//
// A load goes in three steps: planned whole (LoadPlan.h: every file found,
// read and its requirements resolved), then every module opened, and only
// then is anything listed, added to Known Packages and registered. So when a
// load fails:
//   - a name that is empty, a file that is not there, a file that is no
//     package, a requirement missing, already listed under another file or
//     forming a cycle, a fault of ide.ini, or a module the system loader
//     refuses: EPackageError "Can't load package NAME." with the reason on
//     a second line; LastLoad() says which; the trace shows the load failed;
//     every module the load had opened is finalized and unloaded again, and
//     the list and the key are as they were;
//   - at start-up (StartUp): the same message goes to the console instead,
//     as the real IDE's start-up message, and the next package still loads;
//   - once listed, nothing takes a package back: a Known Packages write the
//     registry refuses, or an error out of the module's Register, is shown
//     as "CLASS: MESSAGE" and the load stands.
// A package already listed (the same file, or a bare name's short file name)
// is not loaded twice: the load succeeds and the trace says "already loaded".
//
// An unload refuses (false, nothing changed, LastUnload() says why) a name
// nothing listed has, a package another listed package requires, one whose
// own code runs the current call, and one ide.ini's faults refuse; otherwise
// the package leaves the list (runtime packages it pulled in stay) and its
// module is finalized: its finalization runs, the releases it left for later
// run, what it still holds registered is taken back (ModuleGoing), and the
// system loader drops it.
//
// Only loads and unloads asked for through the package services (UpdateKnown)
// keep Known Packages and suffer ide.ini's faults; the IDE's own start-up and
// shut-down leave both alone.
#include <memory>
#include <vector>

#include "IDEEvents.h"
#include "KnownPackages.h"
#include "ModuleCalls.h"
#include "PackageTable.h"
#include "SearchPath.h"

struct TPlannedPackage;

// What the loader tells the IDE it runs in.
class TPackageLoaderEvents : public TIDEEvents {
 public:
  // Module's code is going (its finalization has run, the system loader has
  // not yet dropped it): whatever it still holds registered is taken back.
  virtual void ModuleGoing(TLoadedPackage& Module) = 0;

 protected:
  TPackageLoaderEvents() = default;
  TPackageLoaderEvents(const TPackageLoaderEvents&) = default;
  TPackageLoaderEvents& operator=(const TPackageLoaderEvents&) = default;
  ~TPackageLoaderEvents() = default;
};

class TPackageLoader {
 public:
  explicit TPackageLoader(TPackageLoaderEvents& Events);
  TPackageLoader(const TPackageLoader&) = delete;
  TPackageLoader& operator=(const TPackageLoader&) = delete;

  // A starting IDE's options; they say where Known Packages is and how the
  // list reports file names.
  void SetOptions(const TIDEOptions& Options);
  const TIDEOptions& Options() const { return FOptions; }

  TPackageTable& Packages() { return FPackages; }
  const TPackageTable& Packages() const { return FPackages; }
  TKnownPackages& Known() { return FKnown; }
  // A new command begins: files may have changed since the last.
  void CommandStarted();
  TModuleCalls& Calls() { return FCalls; }
  const TModuleCalls& Calls() const { return FCalls; }

  // The IDE's start-up: CorePackages, then every Known Packages value that is
  // still there and not switched off when its turn comes ($(...) macros
  // expanded).
  void StartUp();
  // The IDE's shut-down: every package, last loaded first, so that nothing is
  // unloaded from under a package still listed; then the releases left for later.
  void UnloadAll();

  // File names as a user or a module gives them (IDEFileName.h).
  bool LoadPackage(const String& FileName, bool UpdateKnown);
  bool UnloadPackage(const String& FileName, bool UpdateKnown);
  // How the last load and the last unload ended, whoever asked.
  const TLoadResult& LastLoad() const { return FLastLoad; }
  const TUnloadResult& LastUnload() const { return FLastUnload; }

  // The first file of that name in BinDir or on PATH; "" when none. Identity,
  // when given, receives the file's.
  String SearchPackageFile(const String& BareName, TFileIdentity* Identity = nullptr) const;

 private:
  // The listed package a Windows file name (expanded) denotes, by name or as
  // the same file.
  TLoadedPackage* FindListedFile(const String& FullName) const;
  // The file a load of Name opens, "" when there is none; Identity receives its.
  String FindFile(const String& Name, TFileIdentity& Identity) const;
  // Raises the load's EPackageError, after noting it in LastLoad and the trace.
  [[noreturn]] void FailLoad(const String& Name, TLoadFailure Failure, const String& Reason);
  bool AlreadyLoaded(const TLoadedPackage& Listed);
  std::vector<std::unique_ptr<TLoadedPackage>> OpenPlanned(std::vector<TPlannedPackage>& Plan);
  void ListAndRegister(std::vector<std::unique_ptr<TLoadedPackage>>& Opened, bool UpdateKnown);
  bool RefuseUnload(const String& Name, TUnloadRefusal Refusal, const String& By = "");
  void Finalize(TLoadedPackage& Package);

  TPackageLoaderEvents& FEvents;
  TIDEOptions FOptions;
  TPackageTable FPackages;
  TKnownPackages FKnown;
  TModuleCalls FCalls;
  // Expanded once per value of BinDir and PATH.
  mutable TSearchPath FSearchPath;
  TLoadResult FLastLoad;
  TUnloadResult FLastUnload;
};
