// The dry run of a switch: the same resolution and the same walk over the
// IDE's packages as HandleProjectChange, and none of its loads, unloads,
// records or PATH changes.
#include "uPackageVelmoran.Handler.Plan.h"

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

}  // namespace

TSwitchPlan TPackageHandler::PlanProjectChange(const String& FileName,
                                               const TVelmoranConfig* ASettings) {
  const TPassScope Scope(*this);
  TVelmoranConfig FromFile;
  if (!ASettings) {
    FromFile.LoadFromFile(FileName);
    ASettings = &FromFile;
  }
  TSwitchPlan Plan;
  Plan.Project = FileName;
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

void TPackageHandler::PlanForbidden(const std::vector<TPackageEntry>& AForbidden,
                                    const std::vector<TPackageEntry>& ARequired,
                                    TSwitchPlan& APlan) {
  // Each entry's own designations, and the switch's unload list: the first
  // entry to designate a package is its cause.
  TPackageList Unload;
  std::unordered_map<String, size_t> CauseOf;
  for (const TPackageEntry& E : AForbidden) {
    TPlannedEntry Planned{false, E, {}, {}};
    TPackageList Mine;
    ResolveLoadedPackages({E}, &Mine);
    for (const String& Name : Mine) {
      Planned.Designates.push_back(Name);
      if (CauseOf.emplace(UpperCase(Name), APlan.Entries.size()).second) Unload.Add(Name);
    }
    WarnAboutSpelling(Planned);
    APlan.Entries.push_back(std::move(Planned));
  }
  TPackageList Designated;
  Designated.Assign(Unload);
  RemoveRequired(Unload, ARequired);
  for (const String& Name : Designated)
    if (Unload.IndexOf(Name) < 0)
      APlan.Entries[CauseOf[UpperCase(Name)]].Warnings.push_back(
          "designates " + Name + ", which a Required entry names too: it stays loaded.");
  TStringList LastRequired;
  LastRequired.SetCommaText(FLastRequired);
  Unload.RemovePackages(LastRequired);

  for (const String& Name : LastRequired) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (FindPackageInfo(Name, Info))
      APlan.Steps.push_back({TPlannedAction::Unload, Name, LastProjectCause});
  }
  for (const String& Name : Unload) {
    const TPlannedEntry& Cause = APlan.Entries[CauseOf[UpperCase(Name)]];
    APlan.Steps.push_back({TPlannedAction::Unload, Name,
                           Named(Cause) + (DesignatesItself(Cause.Entry, Name)
                                               ? String()
                                               : ", as it needs a package that entry designates")});
  }

  // What the last project unloaded comes back, each before its dependants;
  // one this project forbids too goes again once it is back.
  TStringList LastUnloaded;
  LastUnloaded.SetCommaText(FLastUnloaded);
  TPackageList Back;
  Back.AddPackages(LastUnloaded);
  Back.Reverse();
  Back.RemovePackages(Unload);
  std::vector<TPlannedStep> Again;
  for (const String& Name : Back) {
    APlan.Steps.push_back({TPlannedAction::LoadBack, Name, LastUnloadedCause});
    for (TPlannedEntry& Entry : APlan.Entries) {
      if (Entry.Required || !DesignatesItself(Entry.Entry, Name)) continue;
      Entry.Designates.push_back(Name);
      TPackageList One;
      One.Add(Name);
      RemoveRequired(One, ARequired);
      if (One.GetCount() == 0) {
        Entry.Warnings.push_back("designates " + Name +
                                 ", which a Required entry names too: it stays loaded.");
        break;
      }
      Again.push_back(
          {TPlannedAction::Unload, Name, Named(Entry) + ", once it is back, with what needs it"});
      break;
    }
  }
  APlan.Steps.insert(APlan.Steps.end(), Again.begin(), Again.end());
  for (TPlannedEntry& Entry : APlan.Entries)
    if (!Entry.Required && Entry.Designates.empty() && !Entry.Entry.Line.empty())
      Entry.Warnings.push_back("designates no package the IDE has loaded.");
}

void TPackageHandler::PlanRequired(const std::vector<TPackageEntry>& ARequired,
                                   TSwitchPlan& APlan) {
  // What the IDE lists once the unloads and reloads above are done.
  std::unordered_set<String> Going;
  std::unordered_map<String, String> Coming;  // upper-cased => as listed
  for (const TPlannedStep& Step : APlan.Steps) {
    const String Key = UpperCase(Step.Package);
    if (Step.Action == TPlannedAction::Unload) {
      Going.insert(Key);
      Coming.erase(Key);
    } else {
      Coming.emplace(Key, Step.Package);
      Going.erase(Key);
    }
  }
  auto ListedAfter = [&](const TPackageEntry& E) -> String {
    for (const auto& [Key, Name] : Coming)
      if (E.WholeName ? Key == UpperCase(E.Name)
                      : UpperCase(ExtractFileName(Key)) == UpperCase(E.Name))
        return Name;
    DelphiInterface<IOTAPackageInfo> Info;
    if (!FindPackageInfo(E.Name, Info)) return String();
    const String Listed = HandlerShared::ListedFileName(Info);
    return Going.count(UpperCase(Listed)) ? String() : Listed;
  };
  std::unordered_set<String> Planned;
  for (const TPackageEntry& E : ARequired) {
    TPlannedEntry Entry{true, E, {}, {}};
    WarnAboutSpelling(Entry);
    if (E.Wildcard)
      Entry.Warnings.push_back(
          "holds a wildcard, but a Required entry names one file: wildcards work in Forbidden "
          "entries only.");
    const String Listed = E.Line.empty() ? String() : ListedAfter(E);
    if (!Listed.empty()) {
      Entry.Designates.push_back(Listed);
    } else if (!E.Line.empty()) {
      if (E.WholeName ? !NamesExistingFile(E.Name) : !FoundOnSearchPath(E.Name, FBinDir))
        Entry.Warnings.push_back(E.WholeName ? "names no file: " + E.Name + " does not exist."
                                             : "names no file in the IDE's folder or on PATH.");
      if (Planned.insert(UpperCase(E.Name)).second)
        APlan.Steps.push_back({TPlannedAction::Load, E.Name, Named(Entry)});
    }
    APlan.Entries.push_back(std::move(Entry));
  }
}

std::vector<String> DescribePlan(const TSwitchPlan& APlan) {
  std::vector<String> Lines{"Plan for " + APlan.Project};
  if (!APlan.Error.empty()) {
    Lines.push_back("The switch would stop before it changes anything: " + APlan.Error);
    return Lines;
  }
  // Required first, as the settings file and the dialog list them.
  for (bool Required : {true, false}) {
    for (const TPlannedEntry& Entry : APlan.Entries) {
      if (Entry.Required != Required) continue;
      String Line = Named(Entry) + " => ";
      if (Entry.Entry.Wildcard)
        Line += Entry.Entry.Name + (Entry.Entry.WholeName ? " (a wildcard on whole names)"
                                                          : " (a wildcard by file name)");
      else
        Line += Entry.Entry.Name;
      for (size_t I = 0; I < Entry.Designates.size(); ++I)
        Line += (I == 0 ? ": " : ", ") + Entry.Designates[I];
      if (Entry.Required && !Entry.Designates.empty()) Line += " (loaded already)";
      Lines.push_back(Line);
    }
  }
  if (APlan.Steps.empty()) {
    Lines.push_back("The switch would load and unload nothing.");
  } else {
    Lines.push_back("The switch would:");
    for (const TPlannedStep& Step : APlan.Steps) {
      const char* Verb = Step.Action == TPlannedAction::Unload     ? "unload "
                         : Step.Action == TPlannedAction::LoadBack ? "load back "
                                                                   : "load ";
      Lines.push_back("  " + String(Verb) + Step.Package + "  (" + Step.Cause + ")");
    }
  }
  for (bool Required : {true, false})
    for (const TPlannedEntry& Entry : APlan.Entries)
      if (Entry.Required == Required)
        for (const String& Warning : Entry.Warnings)
          Lines.push_back("Warning: " + Named(Entry) + " " + Warning);
  return Lines;
}
