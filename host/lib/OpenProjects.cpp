#include "OpenProjects.h"

#include "GroupFile.h"
#include "IDEFileName.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

void CheckExists(const String& FileName) {
  if (!FileExists(FileName))
    throw EIDECommandError("Cannot open " + FileName + ": the file does not exist.");
}

// C++ projects open as Delphi ones do; which of them the add-in watches is
// the add-in's own business.
void CheckProjectFile(const String& FileName) {
  const String Ext = ExtractFileExt(FileName);
  if (!SameText(Ext, ".dproj") && !SameText(Ext, ".cbproj"))
    throw EIDECommandError(FileName + " is not a project file (.dproj or .cbproj).");
}

String FullName(const String& FileName) {
  String Name = IDEFileName(FileName);
  if (Name.empty()) throw EIDECommandError("No file name was given.");
  return ExpandFileName(Name);
}

}  // namespace

TProjectModule* TOpenProjects::Find(const String& FileName) const {
  for (const auto& P : FProjects)
    if (SameText(P->FileName(), FileName)) return P.get();
  return nullptr;
}

// The IDE lifts the previous project's own package options, says the project
// is active, then applies the project's options; the active project's are
// lifted before it says it closes (ProjectPackages.h says why in this order).
void TOpenProjects::SetActive(TProjectModule* Project) {
  FActive = Project;
  const bool Applied = !FProjectPackages.Project().empty() &&
                       SameText(FProjectPackages.Project(), Project->FileName());
  if (!Applied) FProjectPackages.Leave();
  FNotifiers.Notify(ofnActiveProjectChanged, Project->FileName());
  // A notifier may have closed or replaced the project meanwhile.
  if (!Applied && FActive == Project)
    FProjectPackages.Activate(Project->FileName(), Project->Content().ExcludedPackages);
}

void TOpenProjects::CloseProject(TProjectModule* Project, bool ActivateNext) {
  DelphiInterface<TProjectModule> Keep(Project);
  if (FActive == Project) FProjectPackages.Leave();
  FNotifiers.Notify(ofnFileClosing, Project->FileName());
  Project->Destroy();
  for (auto It = FProjects.begin(); It != FProjects.end(); ++It)
    if (It->get() == Project) {
      FProjects.erase(It);
      break;
    }
  if (FActive == Project) {
    FActive = nullptr;
    if (ActivateNext && !FProjects.empty()) SetActive(FProjects.front().get());
  }
}

void TOpenProjects::CloseAll() {
  // Everything goes, so no other project is made active in between.
  while (!FProjects.empty()) CloseProject(FProjects.front().get(), false);
  if (FGroup) {
    // Moved into a local, so the group lives until Destroy has returned although FGroup no longer
    // holds it.
    DelphiInterface<TProjectGroup> G = std::move(FGroup);
    G->Destroy();
  }
  FActive = nullptr;
}

void TOpenProjects::Open(const String& FileName) {
  String Name = FullName(FileName);
  CheckProjectFile(Name);
  CheckExists(Name);
  if (TProjectModule* Open = Find(Name)) {
    if (FActive != Open) SetActive(Open);
    return;
  }
  TProjectFile Content = ReadProjectFile(Name);
  FNotifiers.Notify(ofnFileOpening, Name);
  CloseAll();
  DelphiInterface<TProjectModule> P(new TProjectModule(&FHost, Name, std::move(Content)));
  FProjects.push_back(P);
  FNotifiers.Notify(ofnFileOpened, Name);
  SetActive(P.get());
}

void TOpenProjects::OpenGroup(const String& FileName) {
  String Name = FullName(FileName);
  CheckExists(Name);
  // The whole group is read before anything is closed or announced.
  const TGroupFile Group = ReadGroupFile(Name);
  for (const String& Note : Group.Notes) FHost.Events.Console(Note);
  // A member the IDE cannot read is one more that the group opens without.
  std::vector<std::pair<String, TProjectFile>> Members;
  for (const String& Member : Group.Projects) {
    try {
      Members.emplace_back(Member, ReadProjectFile(Member));
    } catch (const EIDECommandError& E) {
      FHost.Events.Console(E.GetMessage() + "; the group opens without it.");
    }
  }
  FNotifiers.Notify(ofnFileOpening, Name);
  CloseAll();
  FGroup = DelphiInterface<TProjectGroup>(new TProjectGroup(&FHost, this, Name));
  for (auto& [Member, Content] : Members) {
    FNotifiers.Notify(ofnFileOpening, Member);
    FProjects.push_back(
        DelphiInterface<TProjectModule>(new TProjectModule(&FHost, Member, std::move(Content))));
    FNotifiers.Notify(ofnFileOpened, Member);
  }
  FNotifiers.Notify(ofnFileOpened, Name);
  if (!FProjects.empty()) SetActive(FProjects.front().get());
}

void TOpenProjects::Add(const String& FileName) {
  String Name = FullName(FileName);
  CheckProjectFile(Name);
  CheckExists(Name);
  if (Find(Name)) throw EIDECommandError(Name + " is already open.");
  TProjectFile Content = ReadProjectFile(Name);
  FNotifiers.Notify(ofnFileOpening, Name);
  DelphiInterface<TProjectModule> P(new TProjectModule(&FHost, Name, std::move(Content)));
  FProjects.push_back(P);
  FNotifiers.Notify(ofnFileOpened, Name);
  SetActive(P.get());
}

TProjectModule& TOpenProjects::Named(const String& FileName) const {
  if (FileName.empty()) {
    if (!FActive) throw EIDECommandError("No project is active; name an open project.");
    return *FActive;
  }
  const String Name = FullName(FileName);
  TProjectModule* P = Find(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  return *P;
}

void TOpenProjects::Activate(const String& FileName) {
  String Name = FullName(FileName);
  TProjectModule* P = Find(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  SetActive(P);
}

void TOpenProjects::Close(const String& FileName) {
  String Name = FullName(FileName);
  if (FGroup && SameText(FGroup->FileName(), Name)) {
    while (!FProjects.empty()) CloseProject(FProjects.front().get(), false);
    DelphiInterface<TProjectGroup> G = std::move(FGroup);
    FNotifiers.Notify(ofnFileClosing, G->FileName());
    G->Destroy();
    return;
  }
  TProjectModule* P = Find(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  CloseProject(P, true);
}

void TOpenProjects::SaveAs(const String& FileName, const String& NewFileName) {
  String Name = FullName(FileName);
  String NewName = FullName(NewFileName);
  TProjectModule* P = Find(Name);
  if (!P) throw EIDECommandError(Name + " is not open.");
  CheckProjectFile(NewName);
  // Finding P itself is allowed, so a project can be saved under its present name or with only the
  // case changed.
  if (TProjectModule* Other = Find(NewName); Other && Other != P)
    throw EIDECommandError(NewName + " is open as another project.");
  DelphiInterface<TProjectModule> Keep(P);
  try {
    TBytes Content;
    // If there is no file to read under the old name, the new one is written empty.
    if (!TryReadAllBytes(Name, Content)) Content.clear();
    WriteAllBytesAtomic(NewName, Content);
  } catch (const Exception& E) {
    throw EIDECommandError("Cannot save " + Name + " as " + NewName + ": " + E.GetMessage());
  }
  // The name changes only after the write has succeeded, so a failed save leaves the project under
  // its old name. Module notifiers are told last and already see the new name.
  P->SetFileName(NewName);
  P->Notify([&NewName](IOTAModuleNotifier& N) { N.ModuleRenamed(NewName); });
}
