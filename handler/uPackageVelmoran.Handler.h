#pragma once
// Package control: the state of the running IDE's packages as this add-in has
// changed them, and the switch that applies a project's settings when it
// becomes active and undoes them when it is left or closed.
//
// Lifecycle: the IDE notifier creates the one handler in its constructor, calls
// Initialize once, calls HandleProjectChange / HandleProjectClose as projects
// become active or close, may call CheckLastUnloaded while it is being destroyed,
// and then frees the handler. The handler decides nothing about *when* a switch
// happens, loads and unloads nothing on its own destruction, and keeps no IDE
// service: every use asks the service container again.
//
// What the write-back at shut-down will need is also kept in the registry,
// before the first unload or load of every change, so that a session killed
// before its shut-down is repaired by the next start-up's Initialize (see
// uPackageVelmoran.Handler.WriteBack.cpp).
//
// Names of packages are compared without regard to case throughout. Lists of
// names held in strings (LastRequired, LastUnloaded, CurrentRequired,
// CurrentForbidden) are comma text, for those who read them; the switch itself
// works on the resolved entries (uPackageVelmoran.Handler.Entries.h), which
// never go through comma text on their way to the IDE's calls.
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "System.Classes.h"
#include "ToolsAPI.h"
#include "uPackageVelmoran.ApiHelper.h"
#include "uPackageVelmoran.Handler.Entries.h"

class TPackageList;
class TRegistry;
class TVelmoranConfig;
struct TSwitchPlan;
struct TPlannedStep;
namespace HandlerShared {
class TPassIndex;
}

class TPackageHandler : public TObject {
 public:
  explicit TPackageHandler(const DelphiInterface<IServiceContainer>& AServiceContainer);
  ~TPackageHandler() override;
  TPackageHandler(const TPackageHandler&) = delete;
  TPackageHandler& operator=(const TPackageHandler&) = delete;

  // Learns the library suffix and the IDE's package directory, then applies the
  // settings of the project already active (if any).
  void Initialize();
  // FileName: the project file (not its settings file) that has become active.
  // In one pass: unloads what the previous project required and what this one
  // forbids (dependants first), reloads what the previous project unloaded
  // (taking out again whatever of it this project forbids as well), takes off
  // PATH the folders it put there for the previous project, and loads what
  // this project requires that the IDE does not list.
  void HandleProjectChange(const String& FileName);
  // Undoes what was done for the active project; FileName is not used.
  void HandleProjectClose(const String& FileName);
  // After the options dialog stored DefaultPath, ListRequired and ListForbidden:
  // saves the settings; they take effect at the next switch. What counts as
  // loaded for the project (LastRequired) stays what the handler loaded.
  void ConfigChanged();
  // At shut-down: writes the packages unloaded for the active project back into
  // the IDE's Known Packages key and deletes the ones loaded only for it; then
  // the record kept for a session that ends without this is cleared.
  void CheckLastUnloaded();
  // The active project was saved under NewName: its settings, if they are the
  // ones held, are saved under the new name from now on.
  void ProjectRenamed(const String& OldName, const String& NewName);
  // What HandleProjectChange(FileName) would do now, doing none of it; with
  // ASettings instead of the project's settings file when given (the dialog's
  // edits before OK). Raises only what reading the settings file raises.
  // AListedFirst: packages the IDE lists by the time the switch begins,
  // though it does not list them now.
  TSwitchPlan PlanProjectChange(const String& FileName, const TVelmoranConfig* ASettings = nullptr,
                                const std::vector<String>& AListedFirst = {});
  // Makes the settings held those of the project FileName: when the last load
  // was for another project (its own load failed), they are read again, and a
  // file that still cannot be read raises, so that nobody edits or saves
  // another project's settings under this one's name.
  void UseSettingsOf(const String& FileName);

  const String& GetBinDir() const { return FBinDir; }
  // The default path with the project directory put in:
  //   stored "" or "$(PROJECTDIR)"  => FProjectDir
  //   stored "$(PROJECTDIR)\Bpl"    => FProjectDir + "\Bpl"
  String GetCurrentDefaultPath();
  // The resolved names, as comma text; set, it is read back as the entries of
  // the next switch.
  const String& GetCurrentForbidden() const { return FCurrentForbidden; }
  void SetCurrentForbidden(const String& Value);
  const String& GetCurrentRequired() const { return FCurrentRequired; }
  void SetCurrentRequired(const String& Value);
  // The stored form, as the options dialog shows and edits it.
  String GetDefaultPath();
  // Stores Value with its first occurrence of the project directory written as
  // "$(PROJECTDIR)"; the project directory itself is stored as "".
  //   project dir c:\proj:  "C:\Proj\Bpl" => "$(PROJECTDIR)\Bpl" ;  "C:\PROJ" => ""
  void SetDefaultPath(const String& Value);
  const String& GetLastRequired() const { return FLastRequired; }
  void SetLastRequired(const String& Value) { FLastRequired = Value; }
  const String& GetLastUnloaded() const { return FLastUnloaded; }
  void SetLastUnloaded(const String& Value) { FLastUnloaded = Value; }
  const String& GetLibSuffix() const { return FLibSuffix; }
  // The settings' own live lists. The setters copy the lines in and resolve them
  // into CurrentRequired / CurrentForbidden; nothing is loaded or saved.
  TStrings* GetListForbidden();
  void SetListForbidden(const TStrings* Value);
  TStrings* GetListRequired();
  void SetListRequired(const TStrings* Value);
  // Created on first use, reused for every project.
  TVelmoranConfig* GetVelmoranConfig();
  DelphiInterface<IOTAModuleServices> GetOTAModuleServices();
  DelphiInterface<IOTAPackageServices> GetOTAPackageServices();
  DelphiInterface<IOTAServices> GetOTAServices();
  const String& GetProjectDir() const { return FProjectDir; }
  void SetProjectDir(const String& Value) { FProjectDir = Value; }

 private:
  // Copies AValue's lines into AList (nil empties it) and gives back their
  // resolved entries.
  std::vector<TPackageEntry> AssignList(TStrings* AList, const TStrings* AValue);
  // What the entries of the project held resolve against.
  TEntryContext EntryContext();

  // The switch.
  // Takes out of AList what the Required entries designate: a name with a
  // directory as the whole string, a bare name by its file-name part, as the
  // IDE's package list is searched for it.
  static void RemoveRequired(TPackageList& AList, const std::vector<TPackageEntry>& ARequired);
  // The dry run's steps (uPackageVelmoran.Handler.Plan.cpp), in the switch's
  // order: what goes, what comes back, what is loaded.
  struct TPlannedUnloads;
  void PlanForbidden(const std::vector<TPackageEntry>& AForbidden,
                     const std::vector<TPackageEntry>& ARequired, TSwitchPlan& APlan);
  void PlanUnloads(const std::vector<TPackageEntry>& ARequired, TPlannedUnloads& AUnloads,
                   TSwitchPlan& APlan);
  void PlanReturns(const std::vector<TPackageEntry>& ARequired, const TPlannedUnloads& AUnloads,
                   TSwitchPlan& APlan);
  void PlanRequired(const std::vector<TPackageEntry>& ARequired, TSwitchPlan& APlan);
  // The package the IDE would list under the entry's name once ASteps are
  // made; "" when none.
  String ListedAfterSteps(const TPackageEntry& AEntry, const std::vector<TPlannedStep>& ASteps,
                          const std::vector<String>& AListedFirst);
  void LoadPackageOptions(const String& AFileName);
  void DisablePackages(const TStrings* APackageNames);
  void EnablePackages(const TStrings* APackageNames);
  // Loads again what was unloaded for a project, its Known Packages values
  // back first, by ARestore: the restore lines of the project being undone
  // (a switch has replaced FRestoreList with the next project's already).
  void ReloadPackages(const TStrings* APackageNames, const TStrings& ARestore);
  void MakeRestoreList(const TStrings* AUnloadList);
  // The record before the unloads: the new restore list with the previous
  // project's lines that are not in it.
  void KeepPendingWriteBack(const TStrings& APreviousRestore);
  // Adds lines for the listed design packages named in AUnloadList.
  void AddToRestoreList(const TStrings* AUnloadList);
  // After the reload: unloads what this project forbids that came back, and
  // appends it to AUnloadList.
  void UnloadReturned(TPackageList* AUnloadList);
  // Loads AList (names as the settings give them) and gives back the design
  // packages the IDE lists since, as it lists them, dependants first.
  String LoadRequired(const TStrings* AList);
  // Takes out of the restore list what the IDE lists again.
  void DropRestored();
  // Keeps, for the packages at APackages (listed file names) that are about
  // to be unloaded, the Known Packages values that name them: the IDE deletes
  // those with the unload, and they go back as the key held them.
  void KeepKnownValues(const std::vector<String>& APackages);
  // Writes back the values of the restore lines ARestore (of only those named
  // in AOnly, unless nil) whose file no value of the key names now; a line
  // with no value kept is written as package file name = description, unless
  // AOnly (the load about to follow writes it so itself).
  void WriteBackKnownValues(TRegistry& ARegistry, const TStrings& ARestore, const TStrings* AOnly);
  // The same, before the restore lines' packages at APackages load again: the
  // IDE then finds their values there and adds no second one. ARestore: the
  // lines of the project being undone, which a switch has already replaced.
  void RestoreKnownValuesBeforeLoad(const TStrings* APackages, const TStrings& ARestore);
  // Forgets the kept values of packages that have no restore line any more.
  void PruneKnownValues();
  // The file a Known Packages value name stands for, upper-cased, as the IDE
  // reads it at start-up: macros expanded, a bare name found in the IDE's
  // directory or along PATH. "" when it names no file.
  String KnownValueFile(const String& AValueName);
  // The user's Known Packages values of the required packages about to be
  // loaded: one that is there before the load is theirs (a package they
  // switched off, or whose file start-up missed), not the IDE's for the load.
  void NoteValuesBeforeLoads(const TStrings& ALoading);
  // After the loads: those of the values that name a package of ALoaded
  // (comma text), kept in the record so that a repair gives them back too.
  void NoteUserValues(const String& ALoaded);
  bool IsUserValue(const String& AName) const;
  // Unloads the packages loaded for the project being left (comma text), and
  // writes back the user's values that the IDE deleted with them.
  void UnloadRequired(const String& APackageNames);
  // Appends the name=description lines of AFrom whose name ATo lacks; with
  // AUnlistedOnly, only those of packages the IDE does not list.
  void AddRestoreLines(TStrings* ATo, const TStrings& AFrom, bool AUnlistedOnly);

  // The write-back's record in the registry, for a session that never gets to
  // it (the IDE killed or crashed). ARestore: name=description lines, ALoaded:
  // comma text. ALoading: packages are about to be loaded, which may bring in
  // requirements the record cannot name yet. Written only when it changes; an
  // empty record is removed.
  void KeepWriteBack(const TStrings* ARestore, const String& ALoaded, bool ALoading = false);
  // At start-up: what a record left behind says, done as the write-back and
  // the project's close would have done it.
  void RepairUnfinishedSession();
  // Loads again what a killed session was loading and the IDE does not list.
  void LoadCutShort(const std::vector<String>& ALoading);
  // Whether the Known Packages value AName=AData is one the IDE wrote for the
  // loads of ALoading (or for a requirement they brought in).
  bool CameWithLoads(const String& AName, const String& AData, const std::vector<String>& ALoading);
  // Tells the user what a repair did, and keeps that until the next orderly end.
  void ReportRepair(const String& AReport);
  // The repair proper: ARestore as name=description lines, ALoaded the names
  // loaded for a project.
  void Repair(const TStrings& ARestore, TPackageList& ALoaded);
  // Counts among the packages loaded for the last project what a repair took
  // out and the start-up loaded anyway, so that the switch unloads it.
  void AdoptRepairedOut();

  // Reads the number of the IDE's packages once, then visits each from index 0,
  // fetching the package services anew for every index; a Visit that returns
  // false ends the walk.
  template <class TVisit>
  void ForEachPackage(TVisit&& Visit);

  // Names of packages.
  String ExpandRootMacro(const String& Value) { return ExpandMacros(Value); }
  bool FindPackageInfo(const String& AName, DelphiInterface<IOTAPackageInfo>& AInfo);
  // Appends the IDE's packages AForbidden designates, each after its dependants.
  void ResolveLoadedPackages(const std::vector<TPackageEntry>& AForbidden, TStrings* AList);
  void EnsurePath(const String& ADirectory);
  // Takes off PATH the folders EnsurePath put there since the last call.
  void TakeOffPath();

  // Dependants and the two filters.
  struct TWalk {
    // Upper-cased names whose dependants this walk has taken already.
    std::unordered_set<String> Walked;
    // Upper-cased names the list holds.
    std::unordered_set<String> Listed;
  };
  void GetPackagesToRemove(const DelphiInterface<IOTAPackageInfo>& APackage, TStrings* AList,
                           TWalk& AWalk);
  void RemoveRuntimePackages(TStrings* AList);
  void RemoveLoadedPackages(TStrings* AList);

  // The IDE's package list as the last pass read it (see
  // uPackageVelmoran.Handler.PassIndex.h), kept only inside a public
  // operation and only until the next load or unload. Outside one, every
  // look-up walks the list.
  class TPassScope;
  const HandlerShared::TPassIndex& PassIndex();
  // Gives the index up, when the list may have changed in a way it cannot
  // follow.
  void ForgetPassIndex();
  // After loads (AGoing nil) or the unloads of the packages at AGoing: the
  // index follows the list, or is given up.
  void FollowPackageList(const std::vector<int>* AGoing);
  void EndPasses();

  String FBinDir;
  String FCurrentForbidden;
  String FCurrentRequired;
  // What FCurrentForbidden and FCurrentRequired name, as resolved.
  std::vector<TPackageEntry> FForbiddenEntries;
  std::vector<TPackageEntry> FRequiredEntries;
  String FLastRequired;
  String FLastUnloaded;
  String FLibSuffix;
  std::unique_ptr<TVelmoranConfig> FVelmoranConfig;
  String FProjectDir;
  // name=value: package file name as the IDE lists it = its description.
  std::unique_ptr<TStringList> FRestoreList;
  // The Known Packages values that named a package of the restore list when
  // it was unloaded, in key order: what the write-back puts back, in the form
  // and letter case the user's key held ($(BDS)\bin\x.bpl, a bare name).
  struct TKnownValue {
    String Package;  // the restore line's name
    String Name;
    String Data;
  };
  std::vector<TKnownValue> FRestoreValues;
  DelphiInterface<IServiceContainer> FServiceContainer;
  int FPassScopes = 0;
  std::unique_ptr<HandlerShared::TPassIndex> FPassIndex;
  // The index given up last: what it found for a package still listed holds
  // for that package now, when it tested the same wildcards.
  std::unique_ptr<HandlerShared::TPassIndex> FMatchSource;
  // Positions in the index of what the last loads brought in.
  std::vector<int> FAppended;
  // The wildcards of the last resolution in this operation, tested by every
  // pass after it.
  std::vector<TPackageEntry> FPassWildcards;
  // The folders EnsurePath put in front of PATH for the active project (and
  // for undoing the one before it), to be taken off when it is left. PATH
  // lives and dies with the IDE process, so no record of them is kept.
  std::vector<String> FPathAdded;
  // The record as last written ("" when there is none).
  String FWriteBackRecord;
  // Known Packages (name, data) before the loads of FLastRequired, and of
  // those the values that name one of its packages.
  std::vector<std::pair<String, String>> FValuesBeforeLoads;
  std::vector<std::pair<String, String>> FUserValues;
  // What a repair took out of Known Packages as loaded only for a project;
  // the start-up may still load it after this add-in. Comma text.
  String FRepairedOut;
};

// Holds the pass index for one public operation: nothing else may load or
// unload while it runs, so the package list read by one pass stays true until
// the operation's own next load or unload. A later operation, after whatever
// the user did in between, reads the list anew.
class TPackageHandler::TPassScope {
 public:
  explicit TPassScope(TPackageHandler& AHandler) : FHandler(AHandler) { ++FHandler.FPassScopes; }
  ~TPassScope() {
    if (--FHandler.FPassScopes == 0) FHandler.EndPasses();
  }
  TPassScope(const TPassScope&) = delete;
  TPassScope& operator=(const TPassScope&) = delete;

 private:
  TPackageHandler& FHandler;
};

template <class TVisit>
void TPackageHandler::ForEachPackage(TVisit&& Visit) {
  const int Count =
      OfferedService(GetOTAPackageServices(), "IOTAPackageServices")->GetPackageCount();
  for (int I = 0; I < Count; ++I) {
    DelphiInterface<IOTAPackageInfo> Info =
        OfferedService(GetOTAPackageServices(), "IOTAPackageServices")->GetPackage(I);
    if constexpr (std::is_void_v<decltype(Visit(Info))>) {
      Visit(Info);
    } else if (!Visit(Info)) {
      return;
    }
  }
}

// Sets a variable of the IDE process's environment; the outcome is not reported.
void SetEnvironmentVar(const String& AName, const String& AValue);
