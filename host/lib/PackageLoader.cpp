/*
 * Loads and unloads packages, keeping the package list, the Known Packages key and the module code
 * in step. A load runs from LoadPackage through FindFile, PlanLoad and OpenPlanned to
 * ListAndRegister, and only that last step changes the list. An unload goes the other way: the
 * entry leaves the list first and its module is finalized afterwards. SetOptions has to come
 * before StartUp, which takes the core packages and the place of the key from it.
 */
#include "PackageLoader.h"

#include "FaultInjection.h"
#include "IDEFileName.h"
#include "LoadPlan.h"
#include "ModuleLoader.h"
#include "System.Classes.h"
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

// Both callbacks capture this, so the loader has to stay where it was built, which is why it
// cannot be copied. FPackages is declared before FKnown because FKnown is handed it here.
TPackageLoader::TPackageLoader(TPackageLoaderEvents& Events)
    : FEvents(Events),
      FKnown(FPackages, [this](const String& Name) { return SearchPackageFile(Name); }),
      FCalls([this](const String& ClassName, const String& Message) {
        FEvents.Error(ClassName, Message);
      }) {}

void TPackageLoader::SetOptions(const TIDEOptions& Options) {
  FOptions = Options;
  FPackages.SetQuoteFileNames(Options.QuoteFileNames);
  // The separator is added here, so a RegistryKey of Software\Sample gives Software\Sample\Known
  // Packages.
  FKnown.SetKeyPath(Options.RegistryKey + "\\Known Packages");
}

void TPackageLoader::CommandStarted() {
  FKnown.CommandStarted();
  FSearchPath.CommandStarted();
}

void TPackageLoader::StartUp() {
  auto StartLoad = [this](const String& FileName) {
    try {
      LoadPackage(FileName, false);
    } catch (const Exception& E) {
      FEvents.Console(E.GetMessage());
    }
  };
  FSearchPath.CommandStarted();
  TStringList Core;
  Core.SetCommaText(FOptions.CorePackages);
  // An empty entry, as between two commas, is passed over; LoadPackage would turn it into a
  // NoFileName failure on the console.
  for (int I = 0; I < Core.GetCount(); ++I)
    if (!Core[I].empty()) StartLoad(Core[I]);
  // A value a package loaded here takes away (an add-in repairing the key
  // after a session that did not end in order) is not loaded after all; nor
  // is one the user switched off, as it reads when its turn comes.
  for (const auto& [Name, Data] : FKnown.Values())
    if (FKnown.Holds(Name) && !FKnown.SwitchedOff(Name)) StartLoad(ExpandEnvironment(Name));
}

// Takes packages straight from the list instead of through UnloadPackage, so none of the refusals
// there can stop the loop.
void TPackageLoader::UnloadAll() {
  // Dependants were loaded after what they require.
  while (!FPackages.Empty()) {
    std::unique_ptr<TLoadedPackage> P = FPackages.RemoveLast();
    FKnown.PackageUnlisted(*P);
    if (!P->Info.RunOnly) FEvents.Trace(TTraceKind::Unload, P->FileName, "", true);
    // P still owns the entry here and frees it at the end of this pass, after the module has been
    // finalized.
    if (P->Handle) Finalize(*P);
  }
  FCalls.Flush();
}

// The name is tried first, without asking the disk, so a listed package is found even when its
// file has since been deleted. Only a name that misses is looked up by identity, which needs the
// file to exist.
TLoadedPackage* TPackageLoader::FindListedFile(const String& FullName) const {
  if (TLoadedPackage* P = FPackages.FindByFile(FullName, nullptr)) return P;
  TFileIdentity Identity;
  return GetFileIdentity(FullName, Identity) ? FPackages.FindByFile(FullName, &Identity) : nullptr;
}

String TPackageLoader::SearchPackageFile(const String& BareName, TFileIdentity* Identity) const {
  return FSearchPath.Find(FOptions.BinDir, GetEnvironmentVariable("PATH"), BareName, Identity);
}

String TPackageLoader::FindFile(const String& Name, TFileIdentity& Identity) const {
  if (!HasDirectory(Name)) return SearchPackageFile(Name, &Identity);
  String Full = ExpandFileName(Name);
  // IsFile is tested because having an identity does not make the name a file. A miss of either
  // kind gives the empty name that LoadPackage reports as NotFound.
  return GetFileIdentity(Full, Identity) && Identity.IsFile ? Full : String();
}

void TPackageLoader::FailLoad(const String& Name, TLoadFailure Failure, const String& Reason) {
  FLastLoad = {Failure, Reason};
  String Message = "Can't load package " + Name + ".\n" + Reason;
  FEvents.Trace(TTraceKind::Load, Name, Message, false);
  throw EPackageError(Message);
}

bool TPackageLoader::AlreadyLoaded(const TLoadedPackage& Listed) {
  FLastLoad = {};
  FEvents.Trace(TTraceKind::Load, Listed.FileName, "already loaded", true);
  return true;
}

bool TPackageLoader::LoadPackage(const String& FileName, bool UpdateKnown) {
  const String Name = IDEFileName(FileName);
  if (Name.empty()) FailLoad(Name, TLoadFailure::NoFileName, "No file name was given.");
  // As the system loader does, a bare name already loaded is that module.
  if (!HasDirectory(Name))
    if (TLoadedPackage* Listed = FPackages.FindByShortName(Name)) return AlreadyLoaded(*Listed);
  TFileIdentity Identity;
  const String Full = FindFile(Name, Identity);
  if (Full.empty())
    FailLoad(Name, TLoadFailure::NotFound, "The specified module could not be found.");
  // Another spelling of a listed file shows only once the file has been found, hence this second
  // check after the one for bare names.
  if (TLoadedPackage* Listed = FPackages.FindByFile(Full, &Identity)) return AlreadyLoaded(*Listed);
  if (UpdateKnown && FaultFailsLoad(Full))
    FailLoad(Name, TLoadFailure::InjectedFault, "The package refused to load (injected fault).");

  std::vector<TPlannedPackage> Plan;
  try {
    Plan = PlanLoad(
        FPackages,
        [this](const String& Bare, TFileIdentity* Id) { return SearchPackageFile(Bare, Id); }, Full,
        Identity);
  } catch (const TPlanFailure& F) {
    // Planning opens no module, so there is nothing to undo and the failure only becomes the
    // load's own error.
    FailLoad(Name, F.Failure, F.Reason);
  }
  std::vector<std::unique_ptr<TLoadedPackage>> Opened;
  try {
    Opened = OpenPlanned(Plan);
  } catch (const EPackageError& E) {
    FailLoad(Name, TLoadFailure::ModuleRefused, E.GetMessage());
  }
  // Set before registering, so that a load made while a module registers leaves its own result
  // here instead of having it overwritten.
  FLastLoad = {};
  ListAndRegister(Opened, UpdateKnown);
  return true;
}

// Every module is opened before anything is listed, so a module the system
// loader refuses still leaves the list untouched.
std::vector<std::unique_ptr<TLoadedPackage>> TPackageLoader::OpenPlanned(
    std::vector<TPlannedPackage>& Plan) {
  // Works in plan order and moves each description out of Plan, which is used up afterwards. An
  // entry that is no module keeps a null Handle and is carried along to be listed.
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
      // The package that failed is not in Opened yet, so only the earlier ones are finalized, the
      // last opened first. With A and B open and C refused, B goes before A.
      for (auto It = Opened.rbegin(); It != Opened.rend(); ++It)
        if ((*It)->Handle) Finalize(**It);
      throw;
    }
    Opened.push_back(std::move(Package));
  }
  return Opened;
}

void TPackageLoader::ListAndRegister(std::vector<std::unique_ptr<TLoadedPackage>>& Opened,
                                     bool UpdateKnown) {
  // Ownership passes to the table below, so plain pointers are kept for the second loop. Two loops
  // are needed so that the whole plan is listed before the first module registers.
  std::vector<TLoadedPackage*> Added;
  for (auto& Package : Opened) {
    Added.push_back(Package.get());
    FPackages.Add(std::move(Package));
  }
  for (TLoadedPackage* Package : Added) {
    FEvents.Trace(TTraceKind::Load, Package->FileName, "", true);
    // The package is loaded whether or not the registry takes note of it: a
    // refused write is shown, and the caller still learns that the load
    // succeeded and the module still gets registered.
    if (UpdateKnown && !Package->Info.RunOnly) {
      try {
        FKnown.Add(*Package);
      } catch (const Exception& E) {
        FEvents.Error(E.ClassName(), E.GetMessage());
      }
    }
    if (Package->Handle) RegisterModule(*Package, FCalls);
  }
}

// The reason is stored before the trace line is built, since RefusalText reads it from
// FLastUnload.
bool TPackageLoader::RefuseUnload(const String& Name, TUnloadRefusal Refusal, const String& By) {
  FLastUnload = {Refusal, By};
  FEvents.Trace(TTraceKind::Unload, Name, RefusalText(FLastUnload), false);
  return false;
}

bool TPackageLoader::UnloadPackage(const String& FileName, bool UpdateKnown) {
  const String Name = IDEFileName(FileName);
  TLoadedPackage* Package = nullptr;
  if (!Name.empty())
    Package =
        HasDirectory(Name) ? FindListedFile(ExpandFileName(Name)) : FPackages.FindByShortName(Name);
  if (!Package) return RefuseUnload(Name, TUnloadRefusal::NotLoaded);
  if (UpdateKnown && FaultRefusesUnload(Package->FileName))
    return RefuseUnload(Name, TUnloadRefusal::InjectedFault);
  if (!Package->RequiredBy.empty())
    return RefuseUnload(Name, TUnloadRefusal::RequiredBy, Package->RequiredBy.front()->ListedName);
  // A module dropped while its code is on the call stack would leave that call nothing to return
  // to.
  if (FCalls.IsRunning(Package) || Package->Finalizing)
    return RefuseUnload(Name, TUnloadRefusal::RunningCode);

  FLastUnload = {};
  // The entry is off the list before its finalization runs, so lookups made from there no longer
  // return it. Owned keeps it alive until this method returns.
  std::unique_ptr<TLoadedPackage> Owned = FPackages.Remove(Package);
  FKnown.PackageUnlisted(*Owned);
  if (UpdateKnown) FKnown.Remove(*Owned);
  FEvents.Trace(TTraceKind::Unload, Owned->FileName, "", true);
  if (Owned->Handle) Finalize(*Owned);
  return true;
}

void TPackageLoader::Finalize(TLoadedPackage& Package) {
  FinalizeModule(Package, FCalls, [this](TLoadedPackage& Going) { FEvents.ModuleGoing(Going); });
}
