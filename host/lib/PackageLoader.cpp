// The package list and its load and unload rules. A load is planned whole
// (files found, descriptions read, requirements resolved) before anything is
// listed, so a failing load leaves the list as it was.
#include <algorithm>

#include "FaultInjection.h"
#include "StandInState.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

struct TPlanned {
  String FileName;
  TPackageDescription Info;
};

struct TLoadFailure {
  String Reason;
};

bool HasDirectory(const String& Name) { return !ExtractFilePath(Name).empty(); }

}  // namespace

String TStandInState::ListedFileName(const TLoadedPackage& Package) const {
  if (Options.QuoteFileNames && Package.FileName.find(' ') != String::npos)
    return AnsiQuotedStr(Package.FileName);
  return Package.FileName;
}

std::vector<String> TStandInState::RequiredBy(const TLoadedPackage& Package) const {
  std::vector<String> Result;
  for (const auto& Other : Packages) {
    if (Other.get() == &Package) continue;
    for (const String& Required : Other->Info.Requires)
      if (SameText(ExtractFileName(Required), Package.ShortFileName)) {
        Result.push_back(ListedFileName(*Other));
        break;
      }
  }
  return Result;
}

TPackageRecord TStandInState::Record(const TLoadedPackage& Package) const {
  TPackageRecord R;
  R.FileName = ListedFileName(Package);
  R.ShortFileName = Package.ShortFileName;
  R.Name = Package.Info.Name;
  R.Description = Package.Info.Description;
  R.RunOnly = Package.Info.RunOnly;
  R.IDEPackage = Package.Info.IDE;
  R.RequiredBy = RequiredBy(Package);
  R.IsModule = Package.Info.IsModule;
  return R;
}

TLoadedPackage* TStandInState::FindByShortName(const String& ShortFileName) const {
  for (const auto& P : Packages)
    if (SameText(P->ShortFileName, ShortFileName)) return P.get();
  return nullptr;
}

TLoadedPackage* TStandInState::FindByFile(const String& FileName) const {
  for (const auto& P : Packages)
    if (SameText(P->FileName, FileName)) return P.get();
  for (const auto& P : Packages)
    if (SameFile(P->FileName, FileName)) return P.get();
  return nullptr;
}

String TStandInState::SearchPackageFile(const String& BareName) const {
  std::vector<String> Dirs{Options.BinDir};
  for (const String& Dir : SplitString(GetEnvironmentVariable("PATH"), ';'))
    if (!Trim(Dir).empty()) Dirs.push_back(Trim(Dir));
  for (const String& Dir : Dirs) {
    String Candidate = ExpandFileName(IncludeTrailingPathDelimiter(Dir) + BareName);
    if (FileExists(Candidate)) return Candidate;
  }
  return "";
}

bool TStandInState::LoadPackage(const String& FileName, bool UpdateKnown) {
  const String Name = WindowsSeparators(AnsiDequotedStr(Trim(FileName)));
  auto Fail = [&](const String& Reason) -> bool {
    String Message = "Can't load package " + Name + ".\n" + Reason;
    AddTrace(TTraceKind::Load, Name, Message, false);
    throw EPackageError(Message);
  };
  if (Name.empty()) return Fail("No file name was given.");
  // As the system loader does, a bare name already loaded is that module.
  if (!HasDirectory(Name) && FindByShortName(Name)) {
    AddTrace(TTraceKind::Load, FindByShortName(Name)->FileName, "already loaded");
    return true;
  }
  String Full = HasDirectory(Name) ? ExpandFileName(Name) : SearchPackageFile(Name);
  if (Full.empty() || !FileExists(Full)) return Fail("The specified module could not be found.");
  if (TLoadedPackage* Listed = FindByFile(Full)) {
    AddTrace(TTraceKind::Load, Listed->FileName, "already loaded");
    return true;
  }
  if (UpdateKnown && FaultFailsLoad(Full))
    return Fail("The package refused to load (injected fault).");

  std::vector<TPlanned> Plan;
  std::vector<String> Stack;  // short file names being planned, for cycles
  std::function<void(const String&)> PlanPackage = [&](const String& File) {
    TPlanned P;
    P.FileName = File;
    String Reason;
    if (!ReadPackageFile(File, P.Info, Reason)) throw TLoadFailure{Reason};
    String Short = ExtractFileName(File);
    if (TLoadedPackage* Same = FindByShortName(Short))
      throw TLoadFailure{"A package named " + Short + " is already loaded from " + Same->FileName +
                         "."};
    for (const auto& Listed : Packages)
      if (SameText(Listed->Info.Name, P.Info.Name))
        throw TLoadFailure{"It contains the package " + P.Info.Name +
                           ", which is already loaded from " + Listed->FileName + "."};
    Stack.push_back(Short);
    for (const String& Required : P.Info.Requires) {
      String ReqShort = ExtractFileName(Required);
      if (FindByShortName(ReqShort)) continue;
      if (std::any_of(Plan.begin(), Plan.end(), [&](const TPlanned& Q) {
            return SameText(ExtractFileName(Q.FileName), ReqShort);
          }))
        continue;
      auto OnStack = std::find_if(Stack.begin(), Stack.end(),
                                  [&](const String& S) { return SameText(S, ReqShort); });
      if (OnStack != Stack.end()) {
        String Cycle;
        for (auto It = OnStack; It != Stack.end(); ++It) Cycle += *It + " -> ";
        throw TLoadFailure{"Its requirements form a cycle: " + Cycle + ReqShort + "."};
      }
      String Found =
          HasDirectory(Required) ? ExpandFileName(Required) : SearchPackageFile(Required);
      if (Found.empty() || !FileExists(Found))
        throw TLoadFailure{"The required package " + Required + " (required by " + Short +
                           ") could not be found."};
      PlanPackage(Found);
    }
    Stack.pop_back();
    Plan.push_back(std::move(P));
  };
  try {
    PlanPackage(Full);
  } catch (const TLoadFailure& F) {
    return Fail(F.Reason);
  }

  // Open every module before listing anything, so a module the system loader
  // refuses still leaves the list untouched.
  std::vector<std::unique_ptr<TLoadedPackage>> Opened;
  for (TPlanned& P : Plan) {
    auto Package = std::make_unique<TLoadedPackage>();
    Package->FileName = P.FileName;
    Package->ShortFileName = ExtractFileName(P.FileName);
    Package->Info = std::move(P.Info);
    try {
      if (Package->Info.IsModule) OpenModule(*Package);
    } catch (const EPackageError& E) {
      for (auto It = Opened.rbegin(); It != Opened.rend(); ++It)
        if ((*It)->Handle) FinalizeModule(**It);
      return Fail(E.GetMessage());
    }
    Opened.push_back(std::move(Package));
  }
  std::vector<TLoadedPackage*> Added;
  for (auto& Package : Opened) {
    Added.push_back(Package.get());
    Packages.push_back(std::move(Package));
  }
  for (TLoadedPackage* Package : Added) {
    AddTrace(TTraceKind::Load, Package->FileName, "");
    // The package is loaded whether or not the registry takes note of it: a
    // refused write is shown, and the caller still learns that the load
    // succeeded and the module still gets registered.
    if (UpdateKnown && !Package->Info.RunOnly) {
      try {
        AddKnownPackage(*Package);
      } catch (const Exception& E) {
        ShowError(E.ClassName(), E.GetMessage());
      }
    }
    if (Package->Handle) RegisterModule(*Package);
  }
  return true;
}

bool TStandInState::UnloadPackage(const String& FileName, bool UpdateKnown) {
  const String Name = WindowsSeparators(AnsiDequotedStr(Trim(FileName)));
  auto Refuse = [&](const String& Why) {
    AddTrace(TTraceKind::Unload, Name, Why, false);
    return false;
  };
  TLoadedPackage* Package = nullptr;
  if (!Name.empty())
    Package = HasDirectory(Name) ? FindByFile(ExpandFileName(Name)) : FindByShortName(Name);
  if (!Package) return Refuse("not loaded");
  if (UpdateKnown && FaultRefusesUnload(Package->FileName)) return Refuse("injected fault");
  std::vector<String> Requiring = RequiredBy(*Package);
  if (!Requiring.empty()) return Refuse("required by " + Requiring.front());
  if (IsRunningCode(Package) || Package->Finalizing)
    return Refuse("its own code is running this call");

  auto It = std::find_if(Packages.begin(), Packages.end(),
                         [Package](const auto& P) { return P.get() == Package; });
  std::unique_ptr<TLoadedPackage> Owned = std::move(*It);
  Packages.erase(It);
  if (UpdateKnown) RemoveKnownPackage(*Owned);
  AddTrace(TTraceKind::Unload, Owned->FileName, "");
  if (Owned->Handle) FinalizeModule(*Owned);
  return true;
}
