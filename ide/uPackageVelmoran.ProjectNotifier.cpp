// The project notifiers and the IDE notifier's bookkeeping of them: which
// project holds its notifier under which index, attach, detach and rename.
#include "uPackageVelmoran.h"

#include <algorithm>

#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "uPackageVelmoran.Config.h"
#include "uPackageVelmoran.Handler.h"

namespace {

DelphiInterface<IOTAProject> FindProject(const DelphiInterface<IOTAModuleServices>& Services,
                                         const String& FileName) {
  return InterfaceCast<IOTAProject>(
      OfferedService(Services, "IOTAModuleServices")->FindModule(FileName));
}

}  // namespace

// --- TProjectNotifier -------------------------------------------------------

TProjectNotifier::TProjectNotifier(TPackageNotifier* APackageNotifier, const String& AFileName)
    : FFileName(AFileName), FPackageNotifier(APackageNotifier) {
  if (FPackageNotifier) FPackageNotifier->ProjectNotifierCreated(this);
}

TProjectNotifier::~TProjectNotifier() {
  if (!FPackageNotifier) return;
  // The IDE releases this object from inside its own calls; an error must not
  // leave a destructor (it would end the IDE), so it stops here.
  try {
    FPackageNotifier->RemoveNotifier(FFileName);
  } catch (...) {
  }
  if (FPackageNotifier) FPackageNotifier->ProjectNotifierDestroyed(this);
}

void TProjectNotifier::Destroyed() {
  if (FPackageNotifier) FPackageNotifier->RemoveNotifier(FFileName);
}

void TProjectNotifier::Modified() {}

void TProjectNotifier::ModuleRenamed(const String& NewName) {
  String OldSettings = TVelmoranConfig::SettingsFileName(FFileName);
  if (FileExists(OldSettings)) {
    String NewSettings = TVelmoranConfig::SettingsFileName(NewName);
    // Only the letter case may differ, on a file system that ignores it: the
    // "other" file is this one, and deleting it would lose the settings.
    if (!SameFile(OldSettings, NewSettings)) {
      if (FileExists(NewSettings) && !DeleteFile(NewSettings))
        throw EInOutError("Cannot delete file \"" + NewSettings + "\".");
    }
    if (!RenameFile(OldSettings, NewSettings))
      throw EInOutError("Cannot move file \"" + OldSettings + "\" to \"" + NewSettings + "\".");
  }
  if (FPackageNotifier) FPackageNotifier->RenameProject(FFileName, NewName);
  FFileName = NewName;
}

// --- TPackageNotifier: project notifier bookkeeping ------------------------

void TPackageNotifier::ProjectNotifierCreated(TProjectNotifier* ANotifier) {
  FProjectNotifiers.push_back(ANotifier);
}

void TPackageNotifier::ProjectNotifierDestroyed(TProjectNotifier* ANotifier) {
  FProjectNotifiers.erase(
      std::remove(FProjectNotifiers.begin(), FProjectNotifiers.end(), ANotifier),
      FProjectNotifiers.end());
}

void TPackageNotifier::AttachNotifier(const String& FileName) {
  if (!SameText(ExtractFileExt(FileName), ".dproj")) return;
  DelphiInterface<IOTAProject> Project = FindProject(GetOTAModuleServices(), FileName);
  if (!Project) return;
  AttachProject(Project, FileName, false);
}

void TPackageNotifier::AttachProject(const DelphiInterface<IOTAProject>& Project,
                                     const String& FileName, bool ARecordProjectName) {
  auto* Notifier = new TProjectNotifier(this, FileName);
  DelphiInterface<IOTAModuleNotifier> Reference(Notifier);
  // A notifier that ends up unrecorded must not, as it goes, detach another
  // one recorded under the same name.
  auto Disown = [this, Notifier] {
    Notifier->ForgetPackageNotifier();
    ProjectNotifierDestroyed(Notifier);
  };
  int Index = 0;
  try {
    Index = Project->AddNotifier(Reference);
  } catch (...) {
    Disown();
    throw;
  }
  if (Index == NoRegistration) {
    // The IDE took nothing, so there is nothing to take back later.
    Disown();
    return;
  }
  try {
    FNotifierDict->Add(ARecordProjectName ? Project->GetFileName() : FileName, Index);
  } catch (...) {
    // The name is recorded already. Left attached, this notifier would never
    // be detached, and the IDE would call it after the package is gone.
    Disown();
    Project->RemoveNotifier(Index);
    throw;
  }
}

void TPackageNotifier::InitProjectNotifiers() {
  if (DelphiInterface<IOTAProjectGroup> Group =
          OfferedService(GetOTAModuleServices(), "IOTAModuleServices")->MainProjectGroup()) {
    int Count = Group->GetProjectCount();
    for (int I = 0; I < Count; ++I) {
      DelphiInterface<IOTAProjectGroup> Current =
          OfferedService(GetOTAModuleServices(), "IOTAModuleServices")->MainProjectGroup();
      DelphiInterface<IOTAProject> Project = Current->GetProjects(I);
      AttachProject(Project, Project->GetFileName(), true);
    }
  } else if (DelphiInterface<IOTAProject> Active =
                 OfferedService(GetOTAModuleServices(), "IOTAModuleServices")->GetActiveProject()) {
    AttachProject(Active, Active->GetFileName(), true);
  }
  FPackageHandler->Initialize();
}

void TPackageNotifier::RemoveNotifier(const String& FileName) {
  // FileName may be the field of the very notifier the IDE frees during the
  // call below.
  const String Name = FileName;  // NOLINT(performance-unnecessary-copy-initialization)
  int Index = 0;
  if (!FNotifierDict->TryGetValue(Name, Index)) return;
  if (DelphiInterface<IOTAProject> Project = FindProject(GetOTAModuleServices(), Name))
    Project->RemoveNotifier(Index);
  FNotifierDict->Remove(Name);
}

void TPackageNotifier::RenameProject(const String& OldName, const String& NewName) {
  // The settings moved with the project; the next OK must save them there.
  FPackageHandler->ProjectRenamed(OldName, NewName);
  // The active project is closed under its new name: known only by the old
  // one, its close would undo nothing until the next switch or quit.
  if (FLastProject == OldName) FLastProject = NewName;
  int Index = 0;
  if (!FNotifierDict->TryGetValue(OldName, Index)) return;
  FNotifierDict->Remove(OldName);
  FNotifierDict->Add(NewName, Index);
}

void TPackageNotifier::RemoveAllNotifiers() {
  // The project notifiers' destructors remove entries while this runs.
  const auto Entries = FNotifierDict->ToArray();
  for (const auto& [Name, Index] : Entries) {
    if (DelphiInterface<IOTAProject> Project = FindProject(GetOTAModuleServices(), Name))
      Project->RemoveNotifier(Index);
  }
}
