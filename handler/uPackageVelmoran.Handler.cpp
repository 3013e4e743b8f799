#include "uPackageVelmoran.Handler.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "System.Masks.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "uPackageVelmoran.Config.h"
#include "uPackageVelmoran.Handler.Shared.h"
#include "uPackageVelmoran.Utils.h"

using namespace HandlerShared;

namespace {

// "C:\..." or "C:/...", "\\server\..." or "//server/...".
bool IsFullName(const String& S) {
  const auto Separator = [](char C) { return C == '\\' || C == '/'; };
  if (S.size() >= 3 && S[1] == ':' && Separator(S[2])) return true;
  return S.size() >= 2 && Separator(S[0]) && Separator(S[1]);
}

const char* const ProjectDirMacro = "$(PROJECTDIR)";
const char* const LibSuffixMacro = "$(LIBSUFFIX)";
const char* const LibSuffixPlaceholder = "%LIBSUFFIX%";
const char* const WildcardChars = "*?[";

// An environment value that leads back to its own macro (A=$(A), or A=$(B) with
// B=$(A)) would otherwise be expanded forever and freeze the IDE. No sane
// installation nests macros anywhere near this deep.
constexpr size_t MaxMacroNesting = 32;
// Macros that each use the next one twice double the text at every level, so a
// few dozen of them ask for gigabytes without ever nesting deeply. No Windows
// environment value can be longer than this, so no sound expansion is either.
constexpr size_t MaxExpandedLength = 32767;

// The text a mask starts with up to its first wildcard character: every name
// the mask matches starts with it, in any letter case. It stops at the first
// non-ASCII byte too, where the mask matcher and the text comparison could
// disagree on malformed UTF-8.
//   "dclGrid*.bpl" => "dclGrid" ;  "C:\\Lib\\[a-c]*" => "C:\\Lib\\"
String LiteralPrefix(const String& AMask) {
  size_t End = 0;
  while (End < AMask.size() && static_cast<unsigned char>(AMask[End]) < 0x80 &&
         std::strchr(WildcardChars, AMask[End]) == nullptr) {
    ++End;
  }
  return AMask.substr(0, End);
}

// Takes out of AList what the Required names designate: a name with a
// directory as the whole string, a bare name (from "+name" or the IDE's own
// directory) by the file-name part, as the IDE's package list is searched for
// it. Compared only as whole strings, a package both forbidden and required
// through a bare name would be unloaded, loaded again and counted as the
// handler's own, so that leaving the project unloads a package the user
// installed.
void RemoveRequired(TPackageList& AList, const String& ARequired) {
  AList.RemovePackages(ARequired);
  TStringList Names;
  Names.SetCommaText(ARequired);
  for (const String& Name : Names) {
    if (HasDirectory(Name)) continue;
    for (int I = 0; I < AList.GetCount(); ++I) {
      if (SameText(ExtractFileName(AList.Get(I)), Name)) {
        AList.Delete(I);
        break;
      }
    }
  }
}

String CombinePath(const String& ADirectory, const String& AName) {
  if (ADirectory.empty()) return AName;
  return IncludeTrailingPathDelimiter(ADirectory) + AName;
}

}  // namespace

// Nothing loads or unloads while the Forbidden names are resolved and their
// dependants walked, so the package list can be read once for the whole pass
// and each name found at once. Scanning the list for every name instead made a
// switch cost the list's length times the number of packages walked. First
// occurrence wins, as in a scan from index 0; keys are upper-cased as the
// case-insensitive comparison does it.
class TPackageHandler::TPassIndex {
 public:
  explicit TPassIndex(const DelphiInterface<IOTAPackageServices>& AServices) {
    const int Count = AServices->GetPackageCount();
    for (int I = 0; I < Count; ++I) {
      DelphiInterface<IOTAPackageInfo> Info = AServices->GetPackage(I);
      FByFileName.emplace(UpperCase(ListedFileName(Info)), Info);
      FByShortFileName.emplace(UpperCase(Info->GetShortFileName()), Info);
    }
  }
  DelphiInterface<IOTAPackageInfo> Find(const String& AName) const {
    const auto& Map = HasDirectory(AName) ? FByFileName : FByShortFileName;
    const auto It = Map.find(UpperCase(AName));
    return It == Map.end() ? nullptr : It->second;
  }

 private:
  std::unordered_map<String, DelphiInterface<IOTAPackageInfo>> FByFileName;
  std::unordered_map<String, DelphiInterface<IOTAPackageInfo>> FByShortFileName;
};

// Holds the index for one pass and drops it on every exit, so that a later
// pass, after loads and unloads, reads the list anew.
class TPackageHandler::TPassIndexScope {
 public:
  explicit TPassIndexScope(TPackageHandler& AHandler) : FHandler(AHandler) {
    FHandler.FPassIndex = std::make_unique<TPassIndex>(
        OfferedService(FHandler.GetOTAPackageServices(), "IOTAPackageServices"));
  }
  ~TPassIndexScope() { FHandler.FPassIndex.reset(); }
  TPassIndexScope(const TPassIndexScope&) = delete;
  TPassIndexScope& operator=(const TPassIndexScope&) = delete;

 private:
  TPackageHandler& FHandler;
};

void SetEnvironmentVar(const String& AName, const String& AValue) {
  SetEnvironmentVariable(AName, AValue);
}

bool ContainsAnyChar(const String& AText, const String& AChars) {
  for (char C : AChars) {
    if (AText.find(C) != String::npos) return true;
  }
  return false;
}

TPackageHandler::TPackageHandler(const DelphiInterface<IServiceContainer>& AServiceContainer)
    : FRestoreList(std::make_unique<TStringList>()), FServiceContainer(AServiceContainer) {}

TPackageHandler::~TPackageHandler() {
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
  String Path = GetVelmoranConfig()->GetDefaultPath();
  if (Path.empty()) Path = ProjectDirMacro;
  return StringReplace(Path, ProjectDirMacro, FProjectDir, rfIgnoreCase);
}

TStrings* TPackageHandler::GetListForbidden() { return GetVelmoranConfig()->GetListForbidden(); }

TStrings* TPackageHandler::GetListRequired() { return GetVelmoranConfig()->GetListRequired(); }

void TPackageHandler::SetListForbidden(const TStrings* Value) {
  FCurrentForbidden = AssignList(GetListForbidden(), Value);
}

void TPackageHandler::SetListRequired(const TStrings* Value) {
  FCurrentRequired = AssignList(GetListRequired(), Value);
}

String TPackageHandler::AssignList(TStrings* AList, const TStrings* AValue) {
  // The dialog may hand back the settings' own list.
  if (AValue != AList) {
    if (AValue) {
      AList->Assign(*AValue);
    } else {
      AList->Clear();
    }
  }
  return ResolvePackageNames(AList);
}

// ---------------------------------------------------------------------------
// The switch

void TPackageHandler::LoadPackageOptions(const String& AFileName) {
  // Resolution below needs the project directory and the default path just read.
  FProjectDir = ExtractFileDir(AFileName);
  GetVelmoranConfig()->LoadFromFile(AFileName);
  FCurrentRequired = ResolvePackageNames(GetListRequired());
  FCurrentForbidden = ResolvePackageNames(GetListForbidden());
}

void TPackageHandler::HandleProjectChange(const String& FileName) {
  LoadPackageOptions(FileName);
  AdoptRepairedOut();

  // The new project's forbidden packages, each after its dependants.
  TPackageList UnloadList;
  ResolveLoadedPackages(FCurrentForbidden, &UnloadList);
  // Forbidden and required at once: stays loaded, and is not remembered.
  RemoveRequired(UnloadList, FCurrentRequired);
  // What the previous project had loaded for itself goes as its own: brought
  // back when this project is left, it would be installed for every project.
  UnloadList.RemovePackages(FLastRequired);
  TStringList PreviousRestore;
  PreviousRestore.Assign(*FRestoreList);
  MakeRestoreList(&UnloadList);
  {
    // Until the reload below is done, the previous project's unloaded packages
    // are still the write-back's to save.
    TStringList Pending;
    Pending.Assign(*FRestoreList);
    AddRestoreLines(&Pending, PreviousRestore, false);
    KeepWriteBack(&Pending, FLastRequired);
  }

  // Unload what the previous project required and what this one forbids. The
  // runtime-only packages are unloaded too but never remembered for reloading.
  TPackageList WorkList;
  WorkList.AddPackages(FLastRequired);
  WorkList.AddPackages(UnloadList);
  RemoveRuntimePackages(&UnloadList);
  DisablePackages(&WorkList);

  // Bring back what the previous project unloaded, each package before its
  // dependants, except what stays unloaded for this one.
  WorkList.Clear();
  WorkList.AddPackages(FLastUnloaded);
  WorkList.Reverse();
  WorkList.RemovePackages(UnloadList);
  EnablePackages(&WorkList);
  // A package that did not come back keeps its line: its Known Packages value
  // went with its unload, and only the write-back can give it back.
  AddRestoreLines(FRestoreList.get(), PreviousRestore, true);
  if (WorkList.GetCount() > 0) UnloadReturned(&UnloadList);

  // Load what this project requires and the IDE does not list.
  WorkList.Clear();
  WorkList.AddPackages(FCurrentRequired);
  RemoveLoadedPackages(&WorkList);
  if (WorkList.GetCount() > 0) {
    TPackageList Loading;
    Loading.AddPackages(FLastRequired);
    Loading.AddPackages(WorkList);
    KeepWriteBack(FRestoreList.get(), Loading.GetCommaText(), true);
  }
  const String Loaded = LoadRequired(&WorkList);

  // Only now: an error above leaves the previous project's record intact, so a
  // later switch or close still undoes it.
  FLastRequired = Loaded;
  FLastUnloaded = UnloadList.GetCommaText();
  KeepWriteBack(FRestoreList.get(), FLastRequired);
}

String TPackageHandler::LoadRequired(const TStrings* AList) {
  if (AList->GetCount() == 0) return String();
  std::unordered_set<String> Before;
  ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
    Before.insert(UpperCase(ListedFileName(Info)));
  });
  EnablePackages(AList);
  // The IDE writes Known Packages values under the names it lists, for every
  // design package a load brings in, requirements included; the write-back
  // and the next switch must find those, not the names the settings give.
  // Listed after what they require, they go first.
  TPackageList Loaded;
  ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
    const String Name = ListedFileName(Info);
    // A forbidden package the IDE brought back as a requirement stays the
    // user's: counted as loaded, the write-back would delete its value.
    if (!Info->GetRuntimeOnly() && !Before.count(UpperCase(Name)) &&
        FRestoreList->IndexOfName(Name) < 0)
      Loaded.Insert(0, Name);
  });
  for (const String& Name : *AList) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (!FindPackageInfo(Name, Info) && Loaded.IndexOf(Name) < 0) Loaded.Add(Name);
  }
  return Loaded.GetCommaText();
}

void TPackageHandler::AddRestoreLines(TStrings* ATo, const TStrings& AFrom, bool AUnlistedOnly) {
  for (int I = 0; I < AFrom.GetCount(); ++I) {
    DelphiInterface<IOTAPackageInfo> Info;
    const String Name = AFrom.GetName(I);
    if (ATo->IndexOfName(Name) >= 0 || (AUnlistedOnly && FindPackageInfo(Name, Info))) continue;
    ATo->Add(AFrom.Get(I));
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
  ResolveLoadedPackages(FCurrentForbidden, &Returned);
  RemoveRequired(Returned, FCurrentRequired);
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
  // The record already holds what this needs: the restore list and the
  // packages loaded for the project.
  TPackageList List;
  List.AddPackages(FLastRequired);
  DisablePackages(&List);
  FLastRequired.clear();

  List.Clear();
  List.AddPackages(FLastUnloaded);
  List.Reverse();
  EnablePackages(&List);
  FLastUnloaded.clear();
  DropRestored();
  KeepWriteBack(FRestoreList.get(), FLastRequired);
}

void TPackageHandler::DropRestored() {
  // Once back, a package is the user's again: were its line kept, a later
  // uninstall would be undone by the write-back at shut-down.
  for (int I = FRestoreList->GetCount() - 1; I >= 0; --I) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (FindPackageInfo(FRestoreList->GetName(I), Info)) FRestoreList->Delete(I);
  }
}

void TPackageHandler::ConfigChanged() {
  // What the handler loaded for this project stays its own to unload, and so do
  // the newly required packages the IDE does not list yet. A required package
  // the IDE lists already was installed by the user: counting it as ours would
  // unload it, and take it out of Known Packages, when the project is left.
  TPackageList NewlyRequired;
  NewlyRequired.AddPackages(FCurrentRequired);
  RemoveLoadedPackages(&NewlyRequired);
  TPackageList Loaded;
  Loaded.AddPackages(FLastRequired);
  Loaded.AddPackages(NewlyRequired);
  FLastRequired = Loaded.GetCommaText();
  KeepWriteBack(FRestoreList.get(), FLastRequired);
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

void TPackageHandler::DisablePackages(const TStrings* APackageNames) {
  for (const String& Name : *APackageNames) {
    try {
      OfferedService(GetOTAPackageServices(), "IOTAPackageServices")->UnloadPackage(Name);
    } catch (const Exception&) {
      // One package the IDE refuses must not keep the others loaded.
    }
  }
}

void TPackageHandler::EnablePackages(const TStrings* APackageNames) {
  for (const String& Name : *APackageNames) {
    try {
      // The IDE finds a package's runtime requirements along PATH only.
      EnsurePath(ExtractFileDir(Name));
      OfferedService(GetOTAPackageServices(), "IOTAPackageServices")->LoadPackage(Name);
    } catch (const Exception&) {
      // One package that fails to load must not keep the others out.
    }
  }
}

void TPackageHandler::MakeRestoreList(const TStrings* AUnloadList) {
  FRestoreList->Clear();
  AddToRestoreList(AUnloadList);
}

void TPackageHandler::AddToRestoreList(const TStrings* AUnloadList) {
  if (AUnloadList->GetCount() == 0) return;
  // One look-up per package rather than a scan of the unload list for each.
  std::unordered_set<String> Unloaded;
  for (const String& Name : *AUnloadList) Unloaded.insert(UpperCase(Name));
  ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
    if (Info->GetRuntimeOnly()) return;
    const String FileName = ListedFileName(Info);
    if (!Unloaded.count(UpperCase(FileName))) return;
    // Not SetValue: an empty description would add no line, and the package
    // would never be written back.
    const String Line = FileName + "=" + Info->GetDescription();
    const int Index = FRestoreList->IndexOfName(FileName);
    if (Index >= 0) {
      FRestoreList->Put(Index, Line);
    } else {
      FRestoreList->Add(Line);
    }
  });
}

// ---------------------------------------------------------------------------
// Names of packages

String TPackageHandler::ExpandRootMacro(const String& Value) {
  String Result = Value;
  // The text a substitution put in, as [start, end) with its nesting depth. The
  // scan always restarts at the beginning and everything before the macro it
  // finds is free of macros, so these spans nest like a stack.
  struct TSpan {
    size_t End;
    size_t Depth;
  };
  std::vector<TSpan> Spans;
  for (;;) {
    const size_t Start = Result.find("$(");
    if (Start == String::npos) break;
    const size_t Close = Result.find(')', Start);
    // An unclosed "$(" stays as written; no macro can follow it then.
    if (Close == String::npos) break;
    while (!Spans.empty() && Spans.back().End <= Start) Spans.pop_back();
    const size_t Depth = Spans.empty() ? 0 : Spans.back().Depth;
    const String Name = Result.substr(Start + 2, Close - Start - 2);
    if (Depth >= MaxMacroNesting) {
      throw Exception(Format("The environment macro $(%s) expands into itself", Name.c_str()));
    }
    const String Replacement = GetEnvironmentVariable(Name);
    const size_t MacroLength = Close + 1 - Start;
    if (Result.size() - MacroLength + Replacement.size() > MaxExpandedLength) {
      throw Exception(Format("The environment macro $(%s) expands to more than %d characters",
                             Name.c_str(), static_cast<int>(MaxExpandedLength)));
    }
    Result.replace(Start, MacroLength, Replacement);
    for (TSpan& Span : Spans) {
      // A span whose end fell inside the macro now ends with the replacement.
      Span.End = Span.End >= Start + MacroLength ? Span.End - MacroLength + Replacement.size()
                                                 : Start + Replacement.size();
    }
    Spans.push_back({Start + Replacement.size(), Depth + 1});
  }
  return Result;
}

String TPackageHandler::ResolvePackageName(const String& AEntry) {
  String Result = StringReplace(AEntry, LibSuffixMacro, FLibSuffix, rfReplaceAll | rfIgnoreCase);
  Result = ExpandRootMacro(Result);
  Result = StringReplace(Result, LibSuffixPlaceholder, FLibSuffix, rfReplaceAll | rfIgnoreCase);
  if (!Result.empty() && Result[0] == '+') return Result.substr(1);
  if (IsRelativePath(Result)) return ExpandFileName(CombinePath(GetCurrentDefaultPath(), Result));
  // Windows opens C:/Bpl/x.bpl as C:\Bpl\x.bpl, and the IDE lists it so: a
  // full name is compared in its normal form, or a hand-written '/' would
  // leave a forbidden package loaded. A name rooted on no drive stays as
  // written: which drive it means is the IDE's to say.
  if (IsFullName(Result)) Result = ExpandFileName(Result);
  // The IDE's own packages are matched by their short file names.
  if (SameText(ExtractFileDir(Result), FBinDir)) return ExtractFileName(Result);
  return Result;
}

String TPackageHandler::ResolvePackageNames(const TStrings* AEntries) {
  TStringList Names;
  for (const String& Entry : *AEntries) Names.Add(ResolvePackageName(Entry));
  return Names.GetCommaText();
}

bool TPackageHandler::MatchesPackageName(const String& AEntry, const String& AFileName) {
  if (HasDirectory(AEntry)) return MatchesMask(AFileName, AEntry);
  return MatchesMask(ExtractFileName(AFileName), ExtractFileName(AEntry));
}

bool TPackageHandler::FindPackageInfo(const String& AName,
                                      DelphiInterface<IOTAPackageInfo>& AInfo) {
  AInfo = nullptr;
  if (FPassIndex) {
    AInfo = FPassIndex->Find(AName);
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
void TPackageHandler::ResolveLoadedPackages(const String& APackageNames, TStrings* AList) {
  if (APackageNames.empty()) return;
  const TPassIndexScope Index(*this);
  // Shared by every walk of this call: the list only grows, so a package whose
  // dependants one walk has taken gives nothing new to the next.
  std::unordered_set<String> Walked;
  for (const String& Piece : SplitString(APackageNames, ',')) {
    const String Name = AnsiDequotedStr(Piece);
    if (ContainsAnyChar(Name, WildcardChars)) {
      // Matching compiles the mask anew for every package; a name that does not
      // start with the mask's literal text cannot match and is passed over
      // first. The mask is tried once up front, so that a malformed one raises
      // even when no name gets past that test.
      const bool WholeName = HasDirectory(Name);
      MatchesMask(String(), Name);
      const String Prefix = LiteralPrefix(Name);
      ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
        if (Info->GetIDEPackage()) return;
        const String FileName = ListedFileName(Info);
        if (!StartsText(Prefix, WholeName ? FileName : ExtractFileName(FileName))) return;
        if (MatchesPackageName(Name, FileName)) GetPackagesToRemove(Info, AList, Walked);
      });
    } else {
      DelphiInterface<IOTAPackageInfo> Info;
      if (FindPackageInfo(Name, Info)) GetPackagesToRemove(Info, AList, Walked);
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
}

// ---------------------------------------------------------------------------
// Dependants

void TPackageHandler::GetPackagesToRemove(const DelphiInterface<IOTAPackageInfo>& APackage,
                                          TStrings* AList, std::unordered_set<String>& AWalked) {
  const String OwnName = ListedFileName(APackage);
  // A package met again along another path has had its dependants taken (and
  // been appended) already, or is being walked further up: a cycle. Walking it
  // again would add nothing, cost time exponential in the depth of a lattice of
  // shared dependants, and never end on a cycle.
  if (!AWalked.insert(UpperCase(OwnName)).second) return;
  {
    TStringList Dependants;
    APackage->GetRequiredByPackages(&Dependants);
    for (const String& Line : Dependants) {
      DelphiInterface<IOTAPackageInfo> Info;
      if (FindPackageInfo(AnsiDequotedStr(Line), Info)) GetPackagesToRemove(Info, AList, AWalked);
    }
  }
  if (AList->IndexOf(OwnName) < 0) AList->Add(OwnName);
}

void TPackageHandler::RemoveRuntimePackages(TStrings* AList) {
  if (AList->GetCount() == 0) return;
  ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
    if (!Info->GetRuntimeOnly()) return;
    const int Index = AList->IndexOf(ListedFileName(Info));
    if (Index >= 0) AList->Delete(Index);
  });
}

void TPackageHandler::RemoveLoadedPackages(TStrings* AList) {
  if (AList->GetCount() == 0) return;
  ForEachPackage([&](const DelphiInterface<IOTAPackageInfo>& Info) {
    int Index = AList->IndexOf(ListedFileName(Info));
    if (Index >= 0) AList->Delete(Index);
    // A bare name designates the package by its short file name, as
    // FindPackageInfo reads it. Missing that would load an installed package
    // "again", count it as ours, and unload it when the project is left.
    const String ShortFileName = Info->GetShortFileName();
    for (Index = 0; Index < AList->GetCount(); ++Index) {
      const String Name = AList->Get(Index);
      if (!HasDirectory(Name) && SameText(Name, ShortFileName)) {
        AList->Delete(Index);
        break;
      }
    }
  });
}
