// The package list's load and unload rules. A load is planned whole (LoadPlan.h),
// then every module is opened, and only then is anything listed and
// registered, so a failing load leaves the list as it was.
#include "FaultInjection.h"
#include "IDEFileName.h"
#include "LoadPlan.h"
#include "StandInState.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

bool HasDirectory(const String& Name) { return !ExtractFilePath(Name).empty(); }

String RefusalText(const TUnloadResult& R) {
  switch (R.Refusal) {
    case TUnloadRefusal::NotLoaded:
      return "not loaded";
    case TUnloadRefusal::RequiredBy:
      return "required by " + R.RequiredBy;
    case TUnloadRefusal::RunningCode:
      return "its own code is running this call";
    case TUnloadRefusal::InjectedFault:
      return "injected fault";
    case TUnloadRefusal::None:
      break;
  }
  return "";
}

}  // namespace

TLoadedPackage* TStandInState::FindListedFile(const String& FullName) const {
  if (TLoadedPackage* P = Packages.FindByFile(FullName, nullptr)) return P;
  TFileIdentity Identity;
  return GetFileIdentity(FullName, Identity) ? Packages.FindByFile(FullName, &Identity) : nullptr;
}

String TStandInState::SearchPackageFile(const String& BareName, TFileIdentity* Identity) const {
  std::vector<String> Dirs{Options.BinDir};
  for (const String& Dir : SplitString(GetEnvironmentVariable("PATH"), ';'))
    if (!Trim(Dir).empty()) Dirs.push_back(Trim(Dir));
  for (const String& Dir : Dirs) {
    String Candidate = ExpandFileName(IncludeTrailingPathDelimiter(Dir) + BareName);
    TFileIdentity Found;
    if (GetFileIdentity(Candidate, Found) && Found.IsFile) {
      if (Identity) *Identity = Found;
      return Candidate;
    }
  }
  return "";
}

bool TStandInState::LoadPackage(const String& FileName, bool UpdateKnown) {
  const String Name = IDEFileName(FileName);
  auto Fail = [&](TLoadFailure Failure, const String& Reason) -> bool {
    LastLoad = {Failure, Reason};
    String Message = "Can't load package " + Name + ".\n" + Reason;
    AddTrace(TTraceKind::Load, Name, Message, false);
    throw EPackageError(Message);
  };
  auto AlreadyLoaded = [&](const TLoadedPackage& Listed) {
    LastLoad = {};
    AddTrace(TTraceKind::Load, Listed.FileName, "already loaded");
    return true;
  };
  if (Name.empty()) return Fail(TLoadFailure::NoFileName, "No file name was given.");
  // As the system loader does, a bare name already loaded is that module.
  if (!HasDirectory(Name))
    if (TLoadedPackage* Listed = Packages.FindByShortName(Name)) return AlreadyLoaded(*Listed);
  TFileIdentity Identity;
  String Full = HasDirectory(Name) ? ExpandFileName(Name) : SearchPackageFile(Name, &Identity);
  if (HasDirectory(Name) && !(GetFileIdentity(Full, Identity) && Identity.IsFile)) Full.clear();
  if (Full.empty()) return Fail(TLoadFailure::NotFound, "The specified module could not be found.");
  if (TLoadedPackage* Listed = Packages.FindByFile(Full, &Identity)) return AlreadyLoaded(*Listed);
  if (UpdateKnown && FaultFailsLoad(Full))
    return Fail(TLoadFailure::InjectedFault, "The package refused to load (injected fault).");

  std::vector<TPlannedPackage> Plan;
  try {
    Plan = PlanLoad(*this, Full, Identity);
  } catch (const TPlanFailure& F) {
    return Fail(F.Failure, F.Reason);
  }
  std::vector<std::unique_ptr<TLoadedPackage>> Opened;
  try {
    Opened = OpenPlanned(Plan);
  } catch (const EPackageError& E) {
    return Fail(TLoadFailure::ModuleRefused, E.GetMessage());
  }
  LastLoad = {};
  ListAndRegister(Opened, UpdateKnown);
  return true;
}

// Every module is opened before anything is listed, so a module the system
// loader refuses still leaves the list untouched.
std::vector<std::unique_ptr<TLoadedPackage>> TStandInState::OpenPlanned(
    std::vector<TPlannedPackage>& Plan) {
  std::vector<std::unique_ptr<TLoadedPackage>> Opened;
  for (TPlannedPackage& P : Plan) {
    auto Package = std::make_unique<TLoadedPackage>();
    Package->FileName = P.FileName;
    Package->ShortFileName = ExtractFileName(P.FileName);
    Package->Info = std::move(P.Info);
    Package->Identity = P.Identity;
    try {
      if (Package->Info.IsModule) OpenModule(*Package);
    } catch (const EPackageError&) {
      for (auto It = Opened.rbegin(); It != Opened.rend(); ++It)
        if ((*It)->Handle) FinalizeModule(**It);
      throw;
    }
    Opened.push_back(std::move(Package));
  }
  return Opened;
}

void TStandInState::ListAndRegister(std::vector<std::unique_ptr<TLoadedPackage>>& Opened,
                                    bool UpdateKnown) {
  std::vector<TLoadedPackage*> Added;
  for (auto& Package : Opened) {
    Added.push_back(Package.get());
    Packages.Add(std::move(Package));
  }
  for (TLoadedPackage* Package : Added) {
    AddTrace(TTraceKind::Load, Package->FileName, "");
    // The package is loaded whether or not the registry takes note of it: a
    // refused write is shown, and the caller still learns that the load
    // succeeded and the module still gets registered.
    if (UpdateKnown && !Package->Info.RunOnly) {
      try {
        Known.Add(*Package);
      } catch (const Exception& E) {
        ShowError(E.ClassName(), E.GetMessage());
      }
    }
    if (Package->Handle) RegisterModule(*Package);
  }
}

bool TStandInState::UnloadPackage(const String& FileName, bool UpdateKnown) {
  const String Name = IDEFileName(FileName);
  auto Refuse = [&](TUnloadRefusal Refusal, const String& By = "") {
    LastUnload = {Refusal, By};
    AddTrace(TTraceKind::Unload, Name, RefusalText(LastUnload), false);
    return false;
  };
  TLoadedPackage* Package = nullptr;
  if (!Name.empty())
    Package =
        HasDirectory(Name) ? FindListedFile(ExpandFileName(Name)) : Packages.FindByShortName(Name);
  if (!Package) return Refuse(TUnloadRefusal::NotLoaded);
  if (UpdateKnown && FaultRefusesUnload(Package->FileName))
    return Refuse(TUnloadRefusal::InjectedFault);
  if (!Package->RequiredBy.empty())
    return Refuse(TUnloadRefusal::RequiredBy, Package->RequiredBy.front()->ListedName);
  if (IsRunningCode(Package) || Package->Finalizing) return Refuse(TUnloadRefusal::RunningCode);

  LastUnload = {};
  std::unique_ptr<TLoadedPackage> Owned = Packages.Remove(Package);
  if (UpdateKnown) Known.Remove(*Owned);
  AddTrace(TTraceKind::Unload, Owned->FileName, "");
  if (Owned->Handle) FinalizeModule(*Owned);
  return true;
}
