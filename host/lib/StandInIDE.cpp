/*
 * Turns the host's commands and listings into calls on TStandInState, which holds the simulated
 * IDE. Commands go through a temporary TCommand, which raises when the IDE is not running, tells
 * the loader that a new command begins and commits the registry when it ends. Listings mostly read
 * the state directly and do not need a running IDE. Start, Quit and Restart work on the state
 * without a TCommand, since they change whether it is running at all.
 */
#include "StandInIDE.h"

#include "DryRun.h"
#include "IDEFileName.h"
#include "StandInState.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

EIDECommandError::~EIDECommandError() = default;
String EIDECommandError::ClassName() const { return "EIDECommandError"; }

namespace {

TStandInState& Started(const std::unique_ptr<TStandInState>& State) {
  // Raises before the loader hears of a command, so a refused command leaves the loader's view of
  // the files as it was.
  if (!State || !State->Running()) throw EIDECommandError("The IDE is not running.");
  // Files may have changed between two commands, never within one.
  State->Loader().CommandStarted();
  return *State;
}

// One command of the IDE, with every notification it sends: the registry
// changes it makes go to disk together, one sync when it ends, however it ends.
class TCommand {
 public:
  // When Started raises, the object was never constructed, so its destructor does not run and
  // nothing is committed.
  explicit TCommand(const std::unique_ptr<TStandInState>& State) : FState(Started(State)) {}
  // A destructor is noexcept by default, so Commit must not let an exception out: it would end the
  // program.
  ~TCommand() { FState.RegistryStore().Commit(); }
  // A copy would commit a second time, at the end of its own life.
  TCommand(const TCommand&) = delete;
  TCommand& operator=(const TCommand&) = delete;
  // In TCommand(FState)->Projects().Add(...) the temporary lives to the end of the full
  // expression, so the commit comes after the call has finished and its notifications have been
  // sent. In a return statement the result is computed first, then the commit runs.
  TStandInState* operator->() const { return &FState; }

 private:
  TStandInState& FState;
};

}  // namespace

TStandInIDE::TStandInIDE(const String& RootDir)
    : FRootDir(RootDir), FState(std::make_unique<TStandInState>(RootDir)) {}

TStandInIDE::~TStandInIDE() {
  // An exception must not leave the destructor, so it ends as a console line. On an IDE that is
  // not running, the state's Quit returns at once.
  try {
    FState->Quit();
  } catch (const std::exception& E) {
    FState->Log().AddConsole(String("Shut-down failed: ") + E.what());
  }
}

void TStandInIDE::Start() {
  // Tested here for a fitting message: the state's own Start would find this very IDE in GActive
  // and report it as another one.
  if (FState->Running()) throw EIDECommandError("The IDE is already running.");
  FState->Start();
  // What the add-in changed while it was registered and started.
  FState->RegistryStore().Commit();
}

void TStandInIDE::Quit() { FState->Quit(); }

void TStandInIDE::QuitAbandoningCalls() {
  FState->Loader().Calls().Abandon();
  FState->Quit();
}

// Also starts an IDE that is stopped, because Quit then does nothing. The state's Start reads
// ide.ini again, so edited options and faults take effect.
void TStandInIDE::Restart() {
  FState->Quit();
  FState->Start();
}

bool TStandInIDE::IsRunning() const { return FState->Running(); }
bool TStandInIDE::RegistryLeftUnsaved() const { return FState->RegistryStore().LeftUnsaved(); }
const TIDEOptions& TStandInIDE::GetOptions() const { return FState->Loader().Options(); }

void TStandInIDE::Open(const String& FileName) {
  TCommand S(FState);
  // Only the extension decides, without regard to case: "Main.GROUPPROJ" opens as a group, while
  // any other name, even one with no extension, is treated as a project.
  if (SameText(ExtractFileExt(IDEFileName(FileName)), ".groupproj"))
    S->Projects().OpenGroup(FileName);
  else
    S->Projects().Open(FileName);
}

void TStandInIDE::Add(const String& FileName) { TCommand(FState)->Projects().Add(FileName); }
void TStandInIDE::Activate(const String& FileName) {
  TCommand(FState)->Projects().Activate(FileName);
}
void TStandInIDE::Close(const String& FileName) { TCommand(FState)->Projects().Close(FileName); }
void TStandInIDE::SaveAs(const String& FileName, const String& NewFileName) {
  TCommand(FState)->Projects().SaveAs(FileName, NewFileName);
}
void TStandInIDE::Notify(int Code, const String& FileName) {
  TCommand(FState)->IDENotifiers().Notify(static_cast<TOTAFileNotification>(Code), FileName);
}
void TStandInIDE::InvokeMenu(const String& Caption) {
  TCommand(FState)->Menus().InvokeMenu(Caption);
}

std::vector<String> TStandInIDE::DescribeProjectChange(const String& Project,
                                                       const TDryRunSettings* Settings) {
  // Started is used without a TCommand: the IDE must be running, but no registry commit follows.
  TStandInState& S = Started(FState);
  TProjectModule& Named = S.Projects().Named(Project);
  // The IDE lifts the options of the project left before the add-in hears
  // of the switch: what that loads back is listed by then.
  const TProjectPackages& Options = S.ProjectPackages();
  std::vector<String> Lifted;
  // When the named project's options are the ones in force already, nothing is lifted and the list
  // stays empty. Otherwise the unloaded packages are listed last first: A, B, C unloaded in that
  // order gives C, B, A.
  if (!SameText(Options.Project(), Named.FileName()))
    Lifted.assign(Options.Unloaded().rbegin(), Options.Unloaded().rend());
  std::vector<String> Plan = AskDryRun(S.Loader(), Named.GetFileName(), Settings, Lifted);
  // The project file's own exclusions are the IDE's doing, not the add-in's, so they are worked
  // into the plan in a separate step after the add-in's answer.
  AddProjectOptions(Plan, S.Loader(), S.ProjectPackages(), Named.FileName(),
                    Named.Content().ExcludedPackages);
  return Plan;
}

bool TStandInIDE::LoadPackage(const String& FileName) {
  return TCommand(FState)->Loader().LoadPackage(FileName, true);
}
bool TStandInIDE::UnloadPackage(const String& FileName) {
  return TCommand(FState)->Loader().UnloadPackage(FileName, true);
}

std::vector<TPackageRecord> TStandInIDE::Packages() const {
  std::vector<TPackageRecord> Result;
  TPackageTable& Table = FState->Loader().Packages();
  Result.reserve(Table.Count());
  for (size_t I = 0; I < Table.Count(); ++I) Result.push_back(Table.Reported(I)->Record());
  return Result;
}

std::vector<std::pair<String, String>> TStandInIDE::KnownPackages() const {
  // Unpublish clears the registry at shut-down, so a stopped IDE answers with an empty list here
  // instead of raising as a command would.
  if (!FState->Running()) return {};
  return FState->Loader().Known().Values();
}

std::vector<TKnownPackageRecord> TStandInIDE::KnownPackagesListing() const {
  if (!FState->Running()) return {};
  return FState->Loader().Known().Listing();
}

TLoadResult TStandInIDE::LastLoad() const { return FState->Loader().LastLoad(); }
TUnloadResult TStandInIDE::LastUnload() const { return FState->Loader().LastUnload(); }

std::vector<TMenuEntry> TStandInIDE::ProjectMenu() {
  // A full command, unlike the other listings: the update handlers run module code, which may
  // write to the registry.
  return TCommand(FState)->Menus().ProjectMenu();
}

std::vector<TAboutEntry> TStandInIDE::AboutEntries() const {
  std::vector<TAboutEntry> Result;
  // Only the item is copied out; the module stored beside it stays inside the IDE.
  for (const auto& E : FState->About().Entries()) Result.push_back(E.Item);
  return Result;
}

std::vector<TSplashEntry> TStandInIDE::SplashEntries() const { return FState->Splash(); }
TCustomImageList* TStandInIDE::ImageList() const { return FState->Menus().Images(); }
TMenuItem* TStandInIDE::MainMenu() const { return FState->Menus().MainMenu(); }

std::vector<String> TStandInIDE::OpenProjects() const {
  std::vector<String> Result;
  for (const auto& P : FState->Projects().Items()) Result.push_back(P->FileName());
  return Result;
}

String TStandInIDE::ActiveProject() const {
  TProjectModule* Active = FState->Projects().Active();
  return Active ? Active->FileName() : String();
}

std::vector<TExcludedPackage> TStandInIDE::ExcludedPackages(const String& Project) const {
  // The name is brought to the same form as in TIDEServices::FindModule, so a relative path or a
  // bare name is matched as a full path. No running check is made, and a project not found gives
  // an empty list.
  const TProjectModule* P = FState->Projects().Find(ExpandFileName(IDEFileName(Project)));
  return P ? P->Content().ExcludedPackages : std::vector<TExcludedPackage>();
}

String TStandInIDE::OpenGroup() const {
  TProjectGroup* Group = FState->Projects().Group();
  return Group ? Group->FileName() : String();
}

// A reference to the live log, not a snapshot: later calls add to it, and ClearTrace or the next
// Start empties it. Copy it to compare before and after.
const std::vector<TTraceEvent>& TStandInIDE::Trace() const { return FState->Log().TraceEvents(); }
void TStandInIDE::ClearTrace() { FState->Log().ClearTrace(); }
void TStandInIDE::SetTraceSink(std::function<void(const TTraceEvent&)> Sink) {
  FState->Log().SetTraceSink(std::move(Sink));
}
const std::vector<String>& TStandInIDE::Console() const { return FState->Log().ConsoleLines(); }
void TStandInIDE::SetConsole(std::function<void(const String&)> Sink) {
  FState->Log().SetConsoleSink(std::move(Sink));
}
