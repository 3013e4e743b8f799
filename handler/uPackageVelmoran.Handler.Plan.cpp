// The dry run of a switch: the same resolution and the same walk over the
// IDE's packages as HandleProjectChange, and none of its loads, unloads,
// records or PATH changes.
#include "uPackageVelmoran.Handler.Plan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "System.Masks.h"
#include "System.SysUtils.h"
#include "uPackageVelmoran.Config.h"
#include "uPackageVelmoran.Handler.Shared.h"
#include "uPackageVelmoran.Handler.h"
#include "uPackageVelmoran.Utils.h"

namespace {

const char* const LastProjectCause = "loaded for the last project made active";
const char* const LastUnloadedCause = "unloaded for the last project made active";

String Quoted(const String& S) { return "\"" + S + "\""; }

bool ListedFirst(const String& AName, const TSwitchPlan& APlan) {
  return std::any_of(APlan.ListedFirst.begin(), APlan.ListedFirst.end(),
                     [&](const String& Name) { return SameText(Name, AName); });
}

String Named(const TPlannedEntry& AEntry) {
  return String(AEntry.Required ? "Required " : "Forbidden ") + Quoted(AEntry.Entry.Line);
}

// The entry designates the package itself, not as a dependant.
bool DesignatesItself(const TPackageEntry& AEntry, const String& AFileName) {
  return AEntry.Wildcard ? MatchesEntry(AEntry, AFileName)
                         : NamesPackage(AEntry, AFileName, ExtractFileName(AFileName));
}

// A bare name, as the IDE looks for it: in its own folder, then along PATH.
bool FoundOnSearchPath(const String& AName, const String& ABinDir) {
  std::vector<String> Folders{ABinDir};
  for (const String& Folder : SplitString(GetEnvironmentVariable("PATH"), ';'))
    Folders.push_back(Folder);
  for (const String& Folder : Folders)
    if (!Folder.empty() && FileExists(IncludeTrailingPathDelimiter(Folder) + AName)) return true;
  return false;
}

// What any entry's author should hear, whatever its list.
void WarnAboutSpelling(TPlannedEntry& AEntry) {
  const TPackageEntry& E = AEntry.Entry;
  if (E.Line.empty()) AEntry.Warnings.push_back("is an empty line, which names no package.");
  // No Windows file name holds a double quote: the user pasted a path as
  // "Copy as path" gives it, and nothing will ever match or load it.
  if (E.Quoted || E.Line.find('"') != String::npos)
    AEntry.Warnings.push_back(
        "is in double quotes, which no file name holds: write the path without them.");
  for (const String& Macro : E.UndefinedMacros)
    AEntry.Warnings.push_back("uses $(" + Macro +
                              "), which is not set in the IDE's environment: it stands for "
                              "nothing here.");
}

// What the author of a Required entry that the switch would load should hear.
void WarnAboutRequired(TPlannedEntry& AEntry, const String& ABinDir) {
  const TPackageEntry& E = AEntry.Entry;
  if (E.Wildcard)
    AEntry.Warnings.push_back(
        "holds a wildcard, but a Required entry names one file: wildcards work in Forbidden "
        "entries only.");
  if (E.WholeName ? !NamesExistingFile(E.Name) : !FoundOnSearchPath(E.Name, ABinDir))
    AEntry.Warnings.push_back(E.WholeName ? "names no file: " + E.Name + " does not exist."
                                          : "names no file in the IDE's folder or on PATH.");
}

}  // namespace

TSwitchPlan TPackageHandler::PlanProjectChange(const String& FileName,
                                               const TVelmoranConfig* ASettings,
                                               const std::vector<String>& AListedFirst) {
  const TPassScope Scope(*this);
  TVelmoranConfig FromFile;
  if (!ASettings) {
    FromFile.LoadFromFile(FileName);
    ASettings = &FromFile;
  }
  TSwitchPlan Plan;
  Plan.Project = FileName;
  for (const String& Name : AListedFirst) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (!FindPackageInfo(Name, Info)) Plan.ListedFirst.push_back(Name);
  }
  const TEntryContext Context{FLibSuffix, FBinDir, ASettings->GetDefaultPath(),
                              ExtractFileDir(FileName)};
  std::vector<TPackageEntry> Required;
  std::vector<TPackageEntry> Forbidden;
  try {
    Required = ResolveEntries(*ASettings->GetListRequired(), Context);
    Forbidden = ResolveEntries(*ASettings->GetListForbidden(), Context);
    for (const TPackageEntry& E : Forbidden)
      if (E.Wildcard) CheckMask(E);
  } catch (const Exception& E) {
    Plan.Error = E.GetMessage();
    return Plan;
  }
  PlanForbidden(Forbidden, Required, Plan);
  PlanRequired(Required, Plan);
  return Plan;
}

// The switch's unload list as the plan builds it: the first Forbidden entry
// to designate a package is its cause.
struct TPackageHandler::TPlannedUnloads {
  TPackageList Names;
  std::unordered_map<String, size_t> CauseOf;  // upper-cased name => entry
};

void TPackageHandler::PlanForbidden(const std::vector<TPackageEntry>& AForbidden,
                                    const std::vector<TPackageEntry>& ARequired,
                                    TSwitchPlan& APlan) {
  TPlannedUnloads Unloads;
  for (const TPackageEntry& E : AForbidden) {
    TPlannedEntry Planned{false, E, {}, {}};
    TPackageList Mine;
    ResolveLoadedPackages({E}, &Mine);
    // Listed after the rest by the time the switch begins.
    for (const String& Name : APlan.ListedFirst)
      if (DesignatesItself(E, Name)) Mine.Add(Name);
    for (const String& Name : Mine) {
      Planned.Designates.push_back(Name);
      if (Unloads.CauseOf.emplace(UpperCase(Name), APlan.Entries.size()).second)
        Unloads.Names.Add(Name);
    }
    WarnAboutSpelling(Planned);
    APlan.Entries.push_back(std::move(Planned));
  }
  PlanUnloads(ARequired, Unloads, APlan);
  PlanReturns(ARequired, Unloads, APlan);
  for (TPlannedEntry& Entry : APlan.Entries)
    if (!Entry.Required && Entry.Designates.empty() && !Entry.Entry.Line.empty())
      Entry.Warnings.push_back("designates no package the IDE has loaded.");
}

void TPackageHandler::PlanUnloads(const std::vector<TPackageEntry>& ARequired,
                                  TPlannedUnloads& AUnloads, TSwitchPlan& APlan) {
  // Forbidden and required at once: stays loaded.
  TPackageList Designated;
  Designated.Assign(AUnloads.Names);
  RemoveRequired(AUnloads.Names, ARequired);
  for (const String& Name : Designated)
    if (AUnloads.Names.IndexOf(Name) < 0)
      APlan.Entries[AUnloads.CauseOf[UpperCase(Name)]].Warnings.push_back(
          "designates " + Name + ", which a Required entry names too: it stays loaded.");
  // What the last project loaded goes as its own.
  TStringList LastRequired;
  LastRequired.SetCommaText(FLastRequired);
  AUnloads.Names.RemovePackages(LastRequired);
  for (const String& Name : LastRequired) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (FindPackageInfo(Name, Info) || ListedFirst(Name, APlan))
      APlan.Steps.push_back({TPlannedAction::Unload, Name, LastProjectCause});
  }
  for (const String& Name : AUnloads.Names) {
    const TPlannedEntry& Cause = APlan.Entries[AUnloads.CauseOf[UpperCase(Name)]];
    APlan.Steps.push_back({TPlannedAction::Unload, Name,
                           Named(Cause) + (DesignatesItself(Cause.Entry, Name)
                                               ? String()
                                               : ", as it needs a package that entry designates")});
  }
}

void TPackageHandler::PlanReturns(const std::vector<TPackageEntry>& ARequired,
                                  const TPlannedUnloads& AUnloads, TSwitchPlan& APlan) {
  // What the last project unloaded comes back, each before its dependants;
  // one this project forbids too goes again once it is back.
  TStringList LastUnloaded;
  LastUnloaded.SetCommaText(FLastUnloaded);
  TPackageList Back;
  Back.AddPackages(LastUnloaded);
  Back.Reverse();
  Back.RemovePackages(AUnloads.Names);
  std::vector<TPlannedStep> Again;
  for (const String& Name : Back) {
    APlan.Steps.push_back({TPlannedAction::LoadBack, Name, LastUnloadedCause});
    const auto Forbids = [&](const TPlannedEntry& Entry) {
      return !Entry.Required && DesignatesItself(Entry.Entry, Name);
    };
    const auto It = std::find_if(APlan.Entries.begin(), APlan.Entries.end(), Forbids);
    if (It == APlan.Entries.end()) continue;
    It->Designates.push_back(Name);
    TPackageList One;
    One.Add(Name);
    RemoveRequired(One, ARequired);
    if (One.GetCount() == 0)
      It->Warnings.push_back("designates " + Name +
                             ", which a Required entry names too: it stays loaded.");
    else
      Again.push_back(
          {TPlannedAction::Unload, Name, Named(*It) + ", once it is back, with what needs it"});
  }
  APlan.Steps.insert(APlan.Steps.end(), Again.begin(), Again.end());
}

String TPackageHandler::ListedAfterSteps(const TPackageEntry& AEntry,
                                         const std::vector<TPlannedStep>& ASteps,
                                         const std::vector<String>& AListedFirst) {
  // The last step that names the package decides: an unload takes it out, a
  // load puts it in; a package no step names is listed as it is now.
  for (auto It = ASteps.rbegin(); It != ASteps.rend(); ++It) {
    const bool Names = AEntry.WholeName ? SameText(It->Package, AEntry.Name)
                                        : SameText(ExtractFileName(It->Package), AEntry.Name);
    if (Names) return It->Action == TPlannedAction::Unload ? String() : It->Package;
  }
  DelphiInterface<IOTAPackageInfo> Info;
  if (FindPackageInfo(AEntry.Name, Info)) return HandlerShared::ListedFileName(Info);
  for (const String& Name : AListedFirst)
    if (AEntry.WholeName ? SameText(Name, AEntry.Name)
                         : SameText(ExtractFileName(Name), AEntry.Name))
      return Name;
  return String();
}

void TPackageHandler::PlanRequired(const std::vector<TPackageEntry>& ARequired,
                                   TSwitchPlan& APlan) {
  const std::vector<TPlannedStep> Before = APlan.Steps;
  std::unordered_set<String> Planned;
  for (const TPackageEntry& E : ARequired) {
    TPlannedEntry Entry{true, E, {}, {}};
    WarnAboutSpelling(Entry);
    const String Listed =
        E.Line.empty() ? String() : ListedAfterSteps(E, Before, APlan.ListedFirst);
    if (!Listed.empty()) {
      Entry.Designates.push_back(Listed);
    } else if (!E.Line.empty()) {
      WarnAboutRequired(Entry, FBinDir);
      if (Planned.insert(UpperCase(E.Name)).second)
        APlan.Steps.push_back({TPlannedAction::Load, E.Name, Named(Entry)});
    }
    APlan.Entries.push_back(std::move(Entry));
  }
}

namespace {

// Required "Bpl\x.bpl" => C:\Work\Bpl\x.bpl: what it designates
String DescribeEntry(const TPlannedEntry& AEntry) {
  const TPackageEntry& E = AEntry.Entry;
  String Line = Named(AEntry) + " => " + E.Name;
  if (E.Wildcard)
    Line += E.WholeName ? " (a wildcard on whole names)" : " (a wildcard by file name)";
  for (size_t I = 0; I < AEntry.Designates.size(); ++I)
    Line += (I == 0 ? ": " : ", ") + AEntry.Designates[I];
  if (AEntry.Required && !AEntry.Designates.empty()) Line += " (loaded already)";
  return Line;
}

String DescribeStep(const TPlannedStep& AStep) {
  const char* Verb = AStep.Action == TPlannedAction::Unload     ? "unload "
                     : AStep.Action == TPlannedAction::LoadBack ? "load back "
                                                                : "load ";
  return "  " + String(Verb) + AStep.Package + "  (" + AStep.Cause + ")";
}

// The entries of one list, in the order the settings file and the dialog
// give them.
std::vector<const TPlannedEntry*> EntriesOf(const TSwitchPlan& APlan, bool ARequired) {
  std::vector<const TPlannedEntry*> Entries;
  for (const TPlannedEntry& Entry : APlan.Entries)
    if (Entry.Required == ARequired) Entries.push_back(&Entry);
  return Entries;
}

}  // namespace

std::vector<String> DescribePlan(const TSwitchPlan& APlan) {
  std::vector<String> Lines{"Plan for " + APlan.Project};
  if (!APlan.Error.empty()) {
    Lines.push_back("The switch would stop before it changes anything: " + APlan.Error);
    return Lines;
  }
  for (bool Required : {true, false})
    for (const TPlannedEntry* Entry : EntriesOf(APlan, Required))
      Lines.push_back(DescribeEntry(*Entry));
  Lines.emplace_back(APlan.Steps.empty() ? "The switch would load and unload nothing."
                                         : "The switch would:");
  for (const TPlannedStep& Step : APlan.Steps) Lines.push_back(DescribeStep(Step));
  for (bool Required : {true, false})
    for (const TPlannedEntry* Entry : EntriesOf(APlan, Required))
      for (const String& Warning : Entry->Warnings)
        Lines.push_back("Warning: " + Named(*Entry) + " " + Warning);
  return Lines;
}
