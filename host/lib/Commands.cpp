// The user's project commands and the notifications each one sends, in the
// order a real IDE sends them.
#include "StandInState.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

void CheckExists(const String& FileName) {
  if (!FileExists(FileName))
    throw EIDECommandError("Cannot open " + FileName + ": the file does not exist.");
}

void CheckProjectFile(const String& FileName) {
  if (!SameText(ExtractFileExt(FileName), ".dproj"))
    throw EIDECommandError(FileName + " is not a project file (.dproj).");
}

}  // namespace

String WindowsSeparators(String Path) {
  for (char& C : Path)
    if (C == '/') C = '\\';
  return Path;
}

// The commands pass the names they are given through here before FindProject, which compares whole
// names and would not match a relative one. A name that is empty once blanks and quotes are gone
// is refused before it is expanded.
String TStandInState::FullName(const String& FileName) const {
  String Name = WindowsSeparators(AnsiDequotedStr(Trim(FileName)));
  if (Name.empty()) throw EIDECommandError("No file name was given.");
  return ExpandFileName(Name);
}

TProjectModule* TStandInState::FindProject(const String& FileName) const {
  for (const auto& P : Projects)
    if (SameText(P->FileName(), FileName)) return P.get();
  return nullptr;
}

void TStandInState::NotifyIDE(TOTAFileNotification Code, const String& FileName) {
  const String Name = FileName;  // a notifier may rename or close what the reference names
  for (int Index : IDENotifiers.Indexes()) {
    auto* Entry = IDENotifiers.Find(Index);
    // A notifier called earlier may have removed this one, so each index is looked up again just
    // before its call.
    if (!Entry) continue;
    IOTAIDENotifier* Notifier = Entry->Item.get();
    CallModule(Entry->Module, [&] {
      // Fresh for each notifier and not read afterwards: setting it does not hold the command up.
      bool Cancel = false;
      Notifier->FileNotification(Code, Name, Cancel);
    });
  }
}

// Project must not be null. Active is set first, so a notifier that asks for the active project
// gets the new one.
void TStandInState::SetActive(TProjectModule* Project) {
  Active = Project;
  NotifyIDE(ofnActiveProjectChanged, Project->FileName());
}

void TStandInState::CloseProject(TProjectModule* Project, bool ActivateNext) {
  // Holds the project until the end, as erasing it from Projects gives up the list's reference
  // while the pointer is still compared below. The notifiers hear of the closing while the project
  // is still listed.
  DelphiInterface<TProjectModule> Keep(Project);
  NotifyIDE(ofnFileClosing, Project->FileName());
  Project->Destroy();
  for (auto It = Projects.begin(); It != Projects.end(); ++It)
    if (It->get() == Project) {
      Projects.erase(It);
      break;
    }
  // With A and B open and A active, closing A makes B active and announces it; closing B leaves A
  // active and sends no such notification.
  if (Active == Project) {
    Active = nullptr;
    if (ActivateNext && !Projects.empty()) SetActive(Projects.front().get());
  }
}

void TStandInState::CloseAll() {
  // Everything goes, so no other project is made active in between.
  while (!Projects.empty()) CloseProject(Projects.front().get(), false);
  if (Group) {
    DelphiInterface<TProjectGroup> G = std::move(Group);
    G->Destroy();
  }
  Active = nullptr;
}

void TStandInState::OpenProject(const String& FileName) {
  String Name = FullName(FileName);
  CheckProjectFile(Name);
  CheckExists(Name);
  // A project that is already open is only made active: nothing is closed, and no file
  // notification goes out.
  if (TProjectModule* Open = FindProject(Name)) {
    if (Active != Open) SetActive(Open);
    return;
  }
  // The checks come before this, so a refused name closes and announces nothing. With A open,
  // opening B sends: opening B, closing A, opened B, active project changed to B.
  NotifyIDE(ofnFileOpening, Name);
  CloseAll();
  DelphiInterface<TProjectModule> P(new TProjectModule(this, Name));
  Projects.push_back(P);
  NotifyIDE(ofnFileOpened, Name);
  SetActive(P.get());
}

void TStandInState::OpenGroup(const String& FileName) {
  String Name = FullName(FileName);
  CheckExists(Name);
  // The whole group is checked before anything is closed or announced.
  std::vector<String> Members = ReadGroupFile(Name);
  NotifyIDE(ofnFileOpening, Name);
  CloseAll();
  Group = DelphiInterface<TProjectGroup>(new TProjectGroup(this, Name));
  // The members' notifications are nested in the group's: for G with A and B, opening G, opening
  // A, opened A, opening B, opened B, opened G. Only then does the first member become active; a
  // group with no members leaves none active.
  for (const String& Member : Members) {
    NotifyIDE(ofnFileOpening, Member);
    Projects.push_back(DelphiInterface<TProjectModule>(new TProjectModule(this, Member)));
    NotifyIDE(ofnFileOpened, Member);
  }
  NotifyIDE(ofnFileOpened, Name);
  if (!Projects.empty()) SetActive(Projects.front().get());
}

// Unlike OpenProject, this closes nothing and refuses a project that is already open instead of
// activating it.
void TStandInState::AddProject(const String& FileName) {
  String Name = FullName(FileName);
  CheckProjectFile(Name);
  CheckExists(Name);
  if (FindProject(Name)) throw EIDECommandError(Name + " is already open.");
  NotifyIDE(ofnFileOpening, Name);
  DelphiInterface<TProjectModule> P(new TProjectModule(this, Name));
  Projects.push_back(P);
  NotifyIDE(ofnFileOpened, Name);
  SetActive(P.get());
}

void TStandInState::ActivateProject(const String& FileName) {
  String Name = FullName(FileName);
  TProjectModule* P = FindProject(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  SetActive(P);
}

void TStandInState::Close(const String& FileName) {
  String Name = FullName(FileName);
  // Closing the group closes every open project first, those put in by AddProject included, and
  // makes none of them active in between. The group's own closing is announced last.
  if (Group && SameText(Group->FileName(), Name)) {
    while (!Projects.empty()) CloseProject(Projects.front().get(), false);
    DelphiInterface<TProjectGroup> G = std::move(Group);
    NotifyIDE(ofnFileClosing, G->FileName());
    G->Destroy();
    return;
  }
  TProjectModule* P = FindProject(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  CloseProject(P, true);
}

void TStandInState::SaveAs(const String& FileName, const String& NewFileName) {
  String Name = FullName(FileName);
  String NewName = FullName(NewFileName);
  TProjectModule* P = FindProject(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  CheckProjectFile(NewName);
  // Saving a project under its own name is allowed; only a different open project blocks the new
  // name.
  if (TProjectModule* Other = FindProject(NewName); Other && Other != P)
    throw EIDECommandError(NewName + " is open as another project.");
  DelphiInterface<TProjectModule> Keep(P);
  try {
    TBytes Content;
    // When the old file cannot be read, the new one is written empty.
    if (!TryReadAllBytes(Name, Content)) Content.clear();
    WriteAllBytesAtomic(NewName, Content);
  } catch (const Exception& E) {
    throw EIDECommandError("Cannot save " + Name + " as " + NewName + ": " + E.GetMessage());
  }
  // Reached only once the file is written, so a failed save leaves the project under its old name
  // and tells nobody. The name changes before the notifiers run, so they find the new one on the
  // project.
  P->SetFileName(NewName);
  P->Notify([&NewName](IOTAModuleNotifier& N) { N.ModuleRenamed(NewName); });
}
