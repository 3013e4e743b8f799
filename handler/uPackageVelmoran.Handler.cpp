#include "uPackageVelmoran.Handler.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "uPackageVelmoran.Config.h"
#include "uPackageVelmoran.Handler.PassIndex.h"
#include "uPackageVelmoran.Handler.Shared.h"
#include "uPackageVelmoran.Utils.h"

using namespace HandlerShared;

namespace {

// The resolved names of AEntries the list does not hold yet.
void AddEntryNames(TPackageList& AList, const std::vector<TPackageEntry>& AEntries) {
  TStringList Names;
  AppendNames(AEntries, Names);
  AList.AddPackages(Names);
}

// Upper-cased names of a name=value list.
std::unordered_set<String> NamesOf(const TStrings& AList) {
  std::unordered_set<String> Names;
  for (int I = 0; I < AList.GetCount(); ++I) Names.insert(UpperCase(AList.GetName(I)));
  return Names;
}

}  // namespace

// Takes out of AList what the Required names designate: a name with a
// directory as the whole string, a bare name (from "+name" or the IDE's own
// directory) by the file-name part, as the IDE's package list is searched for
// it. Compared only as whole strings, a package both forbidden and required
// through a bare name would be unloaded, loaded again and counted as the
// handler's own, so that leaving the project unloads a package the user
// installed.
void TPackageHandler::RemoveRequired(TPackageList& AList,
                                     const std::vector<TPackageEntry>& ARequired) {
  TStringList Names;
  AppendNames(ARequired, Names);
  AList.RemovePackages(Names);
  // Each bare name takes the first entry left of its file name: the entries
  // of each file name in list order, the next one up front.
  std::unordered_map<String, std::vector<int>> ByFileName;
  bool Any = false;
  for (const String& Name : Names) Any = Any || !HasDirectory(Name);
  if (!Any) return;
  for (int I = AList.GetCount() - 1; I >= 0; --I)
    ByFileName[UpperCase(ExtractFileName(AList.Get(I)))].push_back(I);
  std::vector<bool> Remove(AList.GetCount(), false);
  bool Removed = false;
  for (const String& Name : Names) {
    if (HasDirectory(Name)) continue;
    const auto It = ByFileName.find(UpperCase(Name));
    if (It == ByFileName.end() || It->second.empty()) continue;
    Remove[It->second.back()] = true;
    It->second.pop_back();
    Removed = true;
  }
  if (!Removed) return;
  TStringList Kept;
  for (int I = 0; I < AList.GetCount(); ++I)
    if (!Remove[I]) Kept.Add(AList.Get(I));
  AList.Assign(Kept);
}

const TPassIndex& TPackageHandler::PassIndex() {
  if (!FPassIndex) {
    FPassIndex =
        std::make_unique<TPassIndex>(OfferedService(GetOTAPackageServices(), "IOTAPackageServices"),
                                     FPassWildcards, FMatchSource.get());
  }
  return *FPassIndex;
}

void TPackageHandler::EndPasses() {
  FPassIndex.reset();
  FMatchSource.reset();
  FPassWildcards.clear();
}

void TPackageHandler::ForgetPassIndex() {
  FAppended.clear();
  if (FPassIndex) FMatchSource = std::move(FPassIndex);
}

void SetEnvironmentVar(const String& AName, const String& AValue) {
  SetEnvironmentVariable(AName, AValue);
}

TPackageHandler::TPackageHandler(const DelphiInterface<IServiceContainer>& AServiceContainer)
    : FRestoreList(std::make_unique<TStringList>()), FServiceContainer(AServiceContainer) {}

TPackageHandler::~TPackageHandler() {
  FPassIndex.reset();
  FMatchSource.reset();
  FRestoreList.reset();
  FVelmoranConfig.reset();
  FServiceContainer.Release();
}

// ---------------------------------------------------------------------------
// Properties

DelphiInterface<IOTAModuleServices> TPackageHandler::GetOTAModuleServices() {
  return FServiceContainer ? FServiceContainer->GetOTAModuleServices() : nullptr;
}

DelphiInterface<IOTAPackageServices> TPackageHandler::GetOTAPackageServices() {
  return FServiceContainer ? FServiceContainer->GetOTAPackageServices() : nullptr;
}

DelphiInterface<IOTAServices> TPackageHandler::GetOTAServices() {
  return FServiceContainer ? FServiceContainer->GetOTAServices() : nullptr;
}

TVelmoranConfig* TPackageHandler::GetVelmoranConfig() {
  if (!FVelmoranConfig) FVelmoranConfig = std::make_unique<TVelmoranConfig>();
  return FVelmoranConfig.get();
}

String TPackageHandler::GetDefaultPath() { return GetVelmoranConfig()->GetDefaultPath(); }

void TPackageHandler::SetDefaultPath(const String& Value) {
  // Textual on purpose: the first occurrence is replaced even where it does not
  // end at a separator, which is how the stored form has always been written.
  String Stored = Value;
  if (!FProjectDir.empty()) {
    Stored = StringReplace(Stored, FProjectDir, ProjectDirMacro, rfIgnoreCase);
  }
  if (SameText(Stored, ProjectDirMacro)) Stored.clear();
  GetVelmoranConfig()->SetDefaultPath(Stored);
}

String TPackageHandler::GetCurrentDefaultPath() {
  return CurrentDefaultPath(GetVelmoranConfig()->GetDefaultPath(), FProjectDir);
}

TEntryContext TPackageHandler::EntryContext() {
  return {FLibSuffix, FBinDir, GetVelmoranConfig()->GetDefaultPath(), FProjectDir};
}

void TPackageHandler::SetCurrentForbidden(const String& Value) {
  FForbiddenEntries = EntriesOfCommaText(Value);
  FCurrentForbidden = Value;
}

void TPackageHandler::SetCurrentRequired(const String& Value) {
  FRequiredEntries = EntriesOfCommaText(Value);
  FCurrentRequired = Value;
}

TStrings* TPackageHandler::GetListForbidden() { return GetVelmoranConfig()->GetListForbidden(); }

TStrings* TPackageHandler::GetListRequired() { return GetVelmoranConfig()->GetListRequired(); }

void TPackageHandler::SetListForbidden(const TStrings* Value) {
  FForbiddenEntries = AssignList(GetListForbidden(), Value);
  FCurrentForbidden = CommaTextOf(FForbiddenEntries);
}

void TPackageHandler::SetListRequired(const TStrings* Value) {
  FRequiredEntries = AssignList(GetListRequired(), Value);
  FCurrentRequired = CommaTextOf(FRequiredEntries);
}

std::vector<TPackageEntry> TPackageHandler::AssignList(TStrings* AList, const TStrings* AValue) {
  // The dialog may hand back the settings' own list.
  if (AValue != AList) {
    if (AValue) {
      AList->Assign(*AValue);
    } else {
      AList->Clear();
    }
  }
  return ResolveEntries(*AList, EntryContext());
}

// ---------------------------------------------------------------------------
// The switch

void TPackageHandler::LoadPackageOptions(const String& AFileName) {
  // Resolution below needs the project directory and the default path just read.
  FProjectDir = ExtractFileDir(AFileName);
  GetVelmoranConfig()->LoadFromFile(AFileName);
  FRequiredEntries = ResolveEntries(*GetListRequired(), EntryContext());
  FCurrentRequired = CommaTextOf(FRequiredEntries);
  FForbiddenEntries = ResolveEntries(*GetListForbidden(), EntryContext());
  FCurrentForbidden = CommaTextOf(FForbiddenEntries);
}

void TPackageHandler::HandleProjectChange(const String& FileName) {
  const TPassScope Scope(*this);
  LoadPackageOptions(FileName);
  AdoptRepairedOut();

  // The new project's forbidden packages, each after its dependants.
  TPackageList UnloadList;
  ResolveLoadedPackages(FForbiddenEntries, &UnloadList);
  // Forbidden and required at once: stays loaded, and is not remembered.
  RemoveRequired(UnloadList, FRequiredEntries);
  // What the previous project had loaded for itself goes as its own: brought
  // back when this project is left, it would be installed for every project.
  UnloadList.RemovePackages(FLastRequired);
  TStringList PreviousRestore;
  PreviousRestore.Assign(*FRestoreList);
  MakeRestoreList(&UnloadList);
  KeepPendingWriteBack(PreviousRestore);

  // Unload what the previous project required and what this one forbids. The
  // runtime-only packages are unloaded too but never remembered for reloading.
  UnloadRequired(FLastRequired);
  TPackageList WorkList;
  WorkList.AddPackages(UnloadList);
  RemoveRuntimePackages(&UnloadList);
  DisablePackages(&WorkList);

  // Bring back what the previous project unloaded, each package before its
  // dependants, except what stays unloaded for this one.
  WorkList.Clear();
  WorkList.AddPackages(FLastUnloaded);
  WorkList.Reverse();
  WorkList.RemovePackages(UnloadList);
  ReloadPackages(&WorkList, PreviousRestore);
  // A package that did not come back keeps its line: its Known Packages value
  // went with its unload, and only the write-back can give it back.
  AddRestoreLines(FRestoreList.get(), PreviousRestore, true);
  if (WorkList.GetCount() > 0) UnloadReturned(&UnloadList);
  // The previous project is undone: the folders put on PATH for it go before
  // this project's loads, which would otherwise find packages there first.
  TakeOffPath();

  // Load what this project requires and the IDE does not list.
  WorkList.Clear();
  AddEntryNames(WorkList, FRequiredEntries);
  RemoveLoadedPackages(&WorkList);
  if (WorkList.GetCount() > 0) {
    TPackageList Loading;
    Loading.AddPackages(FLastRequired);
    Loading.AddPackages(WorkList);
    NoteValuesBeforeLoads(WorkList);
    KeepWriteBack(FRestoreList.get(), Loading.GetCommaText(), true);
  }
  const String Loaded = LoadRequired(&WorkList);

  // Only now: an error above leaves the previous project's record intact, so a
  // later switch or close still undoes it.
  FLastRequired = Loaded;
  FLastUnloaded = UnloadList.GetCommaText();
  PruneKnownValues();
  KeepWriteBack(FRestoreList.get(), FLastRequired);
}

void TPackageHandler::KeepPendingWriteBack(const TStrings& APreviousRestore) {
  // Until the reload is done, the previous project's unloaded packages are
  // still the write-back's to save.
  TStringList Pending;
  Pending.Assign(*FRestoreList);
  AddRestoreLines(&Pending, APreviousRestore, false);
  KeepWriteBack(&Pending, FLastRequired);
}

String TPackageHandler::LoadRequired(const TStrings* AList) {
  if (AList->GetCount() == 0) return String();
  PassIndex();
  EnablePackages(AList);
  // What the loads brought in: the index followed the list, or the list is
  // read anew and compared with what it held before.
  std::vector<int> New = FAppended;
  if (!FPassIndex) {
    const std::unique_ptr<TPassIndex> Before = std::move(FMatchSource);
    PassIndex();
    for (int I = 0; I < FPassIndex->GetCount(); ++I)
      if (!Before->FindKey(FPassIndex->Entry(I).Key)) New.push_back(I);
  }
  // The IDE writes Known Packages values under the names it lists, for every
  // design package a load brings in, requirements included; the write-back
  // and the next switch must find those, not the names the settings give.
  // Listed after what they require, they go first.
  const std::unordered_set<String> Restore = NamesOf(*FRestoreList);
  TPackageList Loaded;
  for (auto It = New.rbegin(); It != New.rend(); ++It) {
    const TPassIndex::TEntry& Entry = FPassIndex->Entry(*It);
    // A forbidden package the IDE brought back as a requirement stays the
    // user's: counted as loaded, the write-back would delete its value.
    if (Entry.Info->GetRuntimeOnly() || Restore.count(String(Entry.Key))) continue;
    Loaded.Add(String(Entry.FileName));
  }
  NoteUserValues(Loaded.GetCommaText());
  // A name whose load failed is not among them: the handler never loaded it,
  // so leaving the project must not unload it, nor delete its value, once the
  // user has installed it meanwhile.
  return Loaded.GetCommaText();
}

void TPackageHandler::AddRestoreLines(TStrings* ATo, const TStrings& AFrom, bool AUnlistedOnly) {
  if (AFrom.GetCount() == 0) return;
  std::unordered_set<String> Names = NamesOf(*ATo);
  for (int I = 0; I < AFrom.GetCount(); ++I) {
    DelphiInterface<IOTAPackageInfo> Info;
    const String Name = AFrom.GetName(I);
    if (Names.count(UpperCase(Name)) || (AUnlistedOnly && FindPackageInfo(Name, Info))) continue;
    ATo->Add(AFrom.Get(I));
    Names.insert(UpperCase(Name));
  }
}

void TPackageHandler::UnloadReturned(TPackageList* AUnloadList) {
  // The Forbidden entries were resolved while the previous project's unloaded
  // packages were out of the IDE's list. One that this project forbids too has
  // just come back, with its dependants; so has a forbidden package unloaded
  // above that a reloaded one requires, since the IDE loads requirements first.
  // Left so, they would stay loaded while this project is active: take them out
  // again, dependants first, and remember them like the rest.
  TPackageList Returned;
  ResolveLoadedPackages(FForbiddenEntries, &Returned);
  RemoveRequired(Returned, FRequiredEntries);
  if (Returned.GetCount() == 0) return;
  AddToRestoreList(&Returned);
  KeepWriteBack(FRestoreList.get(), FLastRequired);
  TPackageList Disable;
  Disable.AddPackages(Returned);
  RemoveRuntimePackages(&Returned);
  DisablePackages(&Disable);
  // What came back goes first: it may depend on a package unloaded above, and
  // the list is reloaded from its end.
  Returned.AddPackages(*AUnloadList);
  AUnloadList->Assign(Returned);
}

void TPackageHandler::HandleProjectClose(const String& /*FileName*/) {
  const TPassScope Scope(*this);
  // The record already holds what this needs: the restore list and the
  // packages loaded for the project.
  UnloadRequired(FLastRequired);
  FLastRequired.clear();

  TPackageList List;
  List.AddPackages(FLastUnloaded);
  List.Reverse();
  ReloadPackages(&List, *FRestoreList);
  FLastUnloaded.clear();
  TakeOffPath();
  DropRestored();
  PruneKnownValues();
  KeepWriteBack(FRestoreList.get(), FLastRequired);
}

void TPackageHandler::DropRestored() {
  // Once back, a package is the user's again: were its line kept, a later
  // uninstall would be undone by the write-back at shut-down.
  if (FRestoreList->GetCount() == 0) return;
  TStringList Kept;
  for (int I = 0; I < FRestoreList->GetCount(); ++I) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (!FindPackageInfo(FRestoreList->GetName(I), Info)) Kept.Add(FRestoreList->Get(I));
  }
  if (Kept.GetCount() != FRestoreList->GetCount()) FRestoreList->Assign(Kept);
}

void TPackageHandler::ConfigChanged() {
  // What counts as loaded for this project stays what the handler loaded. A
  // newly required package is loaded, and counted, at the next switch; counted
  // now, one the user installs meanwhile would be unloaded, and taken out of
  // Known Packages, when the project is left.
  GetVelmoranConfig()->SaveToFile();
}

void TPackageHandler::ProjectRenamed(const String& OldName, const String& NewName) {
  TVelmoranConfig* Config = GetVelmoranConfig();
  if (!SameText(Config->GetFileName(), OldName)) return;
  Config->SetFileName(NewName);
  FProjectDir = ExtractFileDir(NewName);
}

void TPackageHandler::UseSettingsOf(const String& FileName) {
  if (GetVelmoranConfig()->GetFileName() == FileName) return;
  LoadPackageOptions(FileName);
}

void TPackageHandler::ReloadPackages(const TStrings* APackageNames, const TStrings& ARestore) {
  RestoreKnownValuesBeforeLoad(APackageNames, ARestore);
  EnablePackages(APackageNames);
}

void TPackageHandler::DisablePackages(const TStrings* APackageNames) {
  if (APackageNames->GetCount() == 0) return;
  // What these unloads take out of the list, for the index to follow.
  std::vector<int> Going;
  if (FPassIndex) {
    for (const String& Name : *APackageNames) {
      const int Position = FPassIndex->FindPosition(Name);
      if (Position >= 0) Going.push_back(Position);
    }
  }
  try {
    for (const String& Name : *APackageNames) {
      try {
        OfferedService(GetOTAPackageServices(), "IOTAPackageServices")->UnloadPackage(Name);
      } catch (const Exception&) {
        // One package the IDE refuses must not keep the others loaded.
      }
    }
  } catch (...) {
    ForgetPassIndex();
    throw;
  }
  FollowPackageList(&Going);
}

void TPackageHandler::EnablePackages(const TStrings* APackageNames) {
  if (APackageNames->GetCount() == 0) return;
  try {
    for (const String& Name : *APackageNames) {
      try {
        // The IDE finds a package's runtime requirements along PATH only. A
        // name with no file there has none to find: its folder would only
        // stand in front of the folders the user's installs are found in.
        if (NamesExistingFile(Name)) EnsurePath(ExtractFileDir(Name));
        OfferedService(GetOTAPackageServices(), "IOTAPackageServices")->LoadPackage(Name);
      } catch (const Exception&) {
        // One package that fails to load must not keep the others out.
      }
    }
  } catch (...) {
    ForgetPassIndex();
    throw;
  }
  FollowPackageList(nullptr);
}

void TPackageHandler::FollowPackageList(const std::vector<int>* AGoing) {
  FAppended.clear();
  if (!FPassIndex) return;
  bool Followed = false;
  try {
    const DelphiInterface<IOTAPackageServices> Services =
        OfferedService(GetOTAPackageServices(), "IOTAPackageServices");
    Followed = AGoing ? FPassIndex->FollowUnloads(Services, *AGoing)
                      : FPassIndex->FollowLoads(Services, FAppended);
  } catch (const Exception&) {
    // Read anew when next needed; that read reports what went wrong.
  }
  if (!Followed) ForgetPassIndex();
}

void TPackageHandler::MakeRestoreList(const TStrings* AUnloadList) {
  FRestoreList->Clear();
  AddToRestoreList(AUnloadList);
}

void TPackageHandler::AddToRestoreList(const TStrings* AUnloadList) {
  if (AUnloadList->GetCount() == 0) return;
  // In the order the IDE lists them, as the write-back has always written them.
  const TPassIndex& Index = PassIndex();
  std::vector<int> Positions;
  for (const String& Name : *AUnloadList) {
    const TPassIndex::TEntry* Entry = Index.FindFileName(Name);
    if (Entry && !Entry->Info->GetRuntimeOnly()) Positions.push_back(Index.PositionOf(Entry));
  }
  std::sort(Positions.begin(), Positions.end());
  Positions.erase(std::unique(Positions.begin(), Positions.end()), Positions.end());
  std::vector<String> Going;
  Going.reserve(Positions.size());
  for (int Position : Positions) Going.emplace_back(Index.Entry(Position).FileName);
  KeepKnownValues(Going);
  std::unordered_map<String, int> Lines;
  for (int I = FRestoreList->GetCount() - 1; I >= 0; --I)
    Lines[UpperCase(FRestoreList->GetName(I))] = I;
  for (int Position : Positions) {
    const TPassIndex::TEntry& Entry = Index.Entry(Position);
    // Not SetValue: an empty description would add no line, and the package
    // would never be written back.
    const String Line = String(Entry.FileName) + "=" + Entry.Info->GetDescription();
    const auto It = Lines.find(String(Entry.Key));
    if (It != Lines.end()) {
      FRestoreList->Put(It->second, Line);
    } else {
      Lines.emplace(String(Entry.Key), FRestoreList->GetCount());
      FRestoreList->Add(Line);
    }
  }
}

// ---------------------------------------------------------------------------
// Names of packages

bool TPackageHandler::FindPackageInfo(const String& AName,
                                      DelphiInterface<IOTAPackageInfo>& AInfo) {
  AInfo = nullptr;
  if (FPassScopes > 0) {
    AInfo = PassIndex().Find(AName);
    return static_cast<bool>(AInfo);
  }
  const bool ByFileName = HasDirectory(AName);
  ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
    if (!SameText(AName, ByFileName ? ListedFileName(Info) : Info->GetShortFileName())) return true;
    AInfo = Info;
    return false;
  });
  return static_cast<bool>(AInfo);
}

// The resolution steps in the order a name goes through them.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void TPackageHandler::ResolveLoadedPackages(const std::vector<TPackageEntry>& AForbidden,
                                            TStrings* AList) {
  if (AForbidden.empty()) return;
  std::vector<TPackageEntry> Wildcards;
  for (const TPackageEntry& Entry : AForbidden) {
    if (!Entry.Wildcard) continue;
    CheckMask(Entry);
    Wildcards.push_back(Entry);
  }
  // The wildcards are tested in the pass that reads the list, this one and
  // the ones after the loads and unloads to come.
  if (Wildcards != FPassWildcards || !FPassIndex || FPassIndex->Wildcards() != Wildcards) {
    if (Wildcards != FPassWildcards) FMatchSource.reset();
    FPassWildcards = Wildcards;
    ForgetPassIndex();
  }
  const TPassScope Scope(*this);
  const TPassIndex& Index = PassIndex();
  // Shared by every walk of this call: the list only grows, so a package whose
  // dependants one walk has taken gives nothing new to the next.
  TWalk Walk;
  for (const String& Name : *AList) Walk.Listed.insert(UpperCase(Name));
  size_t Wildcard = 0;
  for (const TPackageEntry& Entry : AForbidden) {
    if (Entry.Wildcard) {
      // All matching packages, in package-list order.
      for (int Position : Index.Matched(Wildcard++))
        if (!Index.Entry(Position).Gone)
          GetPackagesToRemove(Index.Entry(Position).Info, AList, Walk);
    } else {
      DelphiInterface<IOTAPackageInfo> Info;
      if (FindPackageInfo(Entry.Name, Info)) GetPackagesToRemove(Info, AList, Walk);
    }
  }
}

void TPackageHandler::EnsurePath(const String& ADirectory) {
  // An empty entry in front would put the current directory first on the
  // search path of every later load.
  if (ADirectory.empty()) return;
  const String Path = GetEnvironmentVariable("PATH");
  for (const String& Piece : SplitString(Path, ';')) {
    if (SameText(Piece, ADirectory)) return;
  }
  SetEnvironmentVar("PATH", ADirectory + ";" + Path);
  FPathAdded.push_back(ADirectory);
}

void TPackageHandler::TakeOffPath() {
  if (FPathAdded.empty()) return;
  // Each folder once, where it stands now: what others put on PATH since,
  // before it or after it, stays, and so does a folder they took off.
  std::vector<String> Pieces = SplitString(GetEnvironmentVariable("PATH"), ';');
  bool Changed = false;
  for (const String& Folder : FPathAdded) {
    const auto It = std::find_if(Pieces.begin(), Pieces.end(),
                                 [&](const String& Piece) { return SameText(Piece, Folder); });
    if (It == Pieces.end()) continue;
    Pieces.erase(It);
    Changed = true;
  }
  FPathAdded.clear();
  if (!Changed) return;
  String Path;
  for (size_t I = 0; I < Pieces.size(); ++I) Path += (I == 0 ? "" : ";") + Pieces[I];
  SetEnvironmentVar("PATH", Path);
}

// ---------------------------------------------------------------------------
// Dependants

void TPackageHandler::GetPackagesToRemove(const DelphiInterface<IOTAPackageInfo>& APackage,
                                          TStrings* AList, TWalk& AWalk) {
  const String OwnName = ListedFileName(APackage);
  const String Key = UpperCase(OwnName);
  // A package met again along another path has had its dependants taken (and
  // been appended) already, or is being walked further up: a cycle. Walking it
  // again would add nothing, cost time exponential in the depth of a lattice of
  // shared dependants, and never end on a cycle.
  if (!AWalk.Walked.insert(Key).second) return;
  {
    TStringList Dependants;
    APackage->GetRequiredByPackages(&Dependants);
    for (const String& Line : Dependants) {
      DelphiInterface<IOTAPackageInfo> Info;
      if (FindPackageInfo(AnsiDequotedStr(Line), Info)) GetPackagesToRemove(Info, AList, AWalk);
    }
  }
  if (AWalk.Listed.insert(Key).second) AList->Add(OwnName);
}

void TPackageHandler::RemoveRuntimePackages(TStrings* AList) {
  if (AList->GetCount() == 0) return;
  const TPassIndex& Index = PassIndex();
  TStringList Kept;
  for (const String& Name : *AList) {
    const TPassIndex::TEntry* Entry = Index.FindFileName(Name);
    if (!Entry || !Entry->Info->GetRuntimeOnly()) Kept.Add(Name);
  }
  if (Kept.GetCount() != AList->GetCount()) AList->Assign(Kept);
}

void TPackageHandler::RemoveLoadedPackages(TStrings* AList) {
  if (AList->GetCount() == 0) return;
  const TPassIndex& Index = PassIndex();
  TStringList Kept;
  for (const String& Name : *AList) {
    // A bare name designates the package by its short file name, as
    // FindPackageInfo reads it. Missing that would load an installed package
    // "again", count it as ours, and unload it when the project is left.
    const bool Listed = Index.FindFileName(Name) || (!HasDirectory(Name) && Index.Find(Name));
    if (!Listed) Kept.Add(Name);
  }
  if (Kept.GetCount() != AList->GetCount()) AList->Assign(Kept);
}
