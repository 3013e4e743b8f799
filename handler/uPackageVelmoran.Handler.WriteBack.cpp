// Start-up and the Known Packages write-back, with the record that lets a
// session which never reaches its write-back (the IDE killed, a crash, a power
// cut) be repaired at the next start.
//
// The IDE deletes a package's Known Packages value when the add-in unloads it
// and adds one when the add-in loads it; only the write-back at shut-down puts
// that right. So before the first unload or load of every change, the add-in
// keeps in a key of its own what the write-back would need afterwards. The
// record is one string value, written in one call: it is there whole or not at
// all, and one that does not read back whole is ignored.
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "System.Classes.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "uPackageVelmoran.Handler.Shared.h"
#include "uPackageVelmoran.Handler.h"
#include "uPackageVelmoran.Utils.h"

using namespace HandlerShared;

namespace {

const char* const KnownPackagesKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";
const char* const AddinKey = "Software\\Embarcadero\\BDS\\18.0\\PackageVelmoran";
const char* const PendingValue = "Pending write-back";
const char* const RepairValue = "Last repair";
// First and last line of a record: a record without both is not used. The
// second form carries the state of Known Packages before loads; an add-in that
// knows only the first drops it rather than misread it.
const char* const RecordHeader = "PackageVelmoran 1";
const char* const LoadingHeader = "PackageVelmoran 2";
const char* const RecordEnd = "end";
// A line of the record: kind|file name[|description]. No Windows file name
// holds a '|'.
const char* const RestoreKind = "restore";
// A Known Packages value that named a restored package before its unload,
// as the key held it: value|package file name|value name|data. (Older
// records have none: their packages are written back under the names the
// IDE lists.)
const char* const ValueKind = "value";
const char* const LoadedKind = "loaded";
// A value the user had before the add-in loaded its package for the project
// (switched off, or its file missed at start-up): the unload on leaving takes
// it away, and it goes back as it was; it is never taken out.
//   user|C:\Bpl\dclX.bpl|_X Components
const char* const UserValueKind = "user";
// While packages load: how many values Known Packages held before, and the
// name of the last. A load brings in requirements the add-in cannot name in
// advance; each gets a value, which the key keeps after those it held, so
// the values after that last one came from the loads. (The first form listed
// every value there was before: as long as the whole key, written with every
// switch that loads.)
//   known|3|C:\Bpl\dclLast.bpl
const char* const KnownKind = "known";

struct TRecord {
  std::vector<std::pair<String, String>> Restore;  // file name, description
  std::vector<std::array<String, 3>> Values;       // package, value name, data
  std::vector<String> Loaded;
  std::vector<std::pair<String, String>> UserValues;  // value name, data
  std::vector<String> Known;                          // first form
  bool HasBoundary = false;                           // second form
  size_t KnownCount = 0;
  String LastKnown;
};

// The value names of the Known Packages key; none when it is missing.
void ReadKnownNames(TStrings& ANames) {
  TRegistry Registry;
  Registry.SetRootKey(HKEY_CURRENT_USER);
  if (Registry.OpenKeyReadOnly(KnownPackagesKey)) Registry.GetValueNames(ANames);
}

// Name and data of the open key's string values, in key order.
std::vector<std::pair<String, String>> ReadValues(TRegistry& ARegistry) {
  TStringList Names;
  ARegistry.GetValueNames(Names);
  std::vector<std::pair<String, String>> Values;
  for (const String& Name : Names) {
    try {
      Values.emplace_back(Name, ARegistry.ReadString(Name));
    } catch (const Exception&) {
      // Not a string: names no package.
    }
  }
  return Values;
}

template <class TKnownValue>
String FormatRecord(const TStrings* ARestore, const std::vector<TKnownValue>& AValues,
                    const String& ALoaded,
                    const std::vector<std::pair<String, String>>& AUserValues,
                    const TStrings* AKnown) {
  TStringList Loaded;
  Loaded.SetCommaText(ALoaded);
  if (ARestore->GetCount() == 0 && Loaded.GetCount() == 0) return String();
  TStringList Lines;
  Lines.Add(AKnown ? LoadingHeader : RecordHeader);
  for (int I = 0; I < ARestore->GetCount(); ++I)
    Lines.Add(String(RestoreKind) + "|" + ARestore->GetName(I) + "|" +
              ARestore->GetValueFromIndex(I));
  // A value as the IDE writes it (the package's name, its description) goes
  // without a line: the restore line says as much.
  std::unordered_map<String, String> Restored;
  for (int I = 0; I < ARestore->GetCount(); ++I)
    Restored.emplace(UpperCase(ARestore->GetName(I)), ARestore->Get(I));
  for (const TKnownValue& Value : AValues) {
    const auto It = Restored.find(UpperCase(Value.Package));
    if (It != Restored.end() && It->second != Value.Name + "=" + Value.Data)
      Lines.Add(String(ValueKind) + "|" + Value.Package + "|" + Value.Name + "|" + Value.Data);
  }
  for (const String& Name : Loaded) Lines.Add(String(LoadedKind) + "|" + AnsiDequotedStr(Name));
  if (Loaded.GetCount() > 0)
    for (const auto& [Name, Data] : AUserValues)
      Lines.Add(String(UserValueKind) + "|" + Name + "|" + Data);
  if (AKnown) {
    const int Count = AKnown->GetCount();
    Lines.Add(String(KnownKind) + "|" + IntToStr(Count) + "|" +
              (Count > 0 ? AKnown->Get(Count - 1) : String()));
  }
  Lines.Add(RecordEnd);
  return Lines.GetCommaText();
}

// The first AFields - 1 fields of AText, split at '|', and the rest as the
// last; false when it has fewer.
bool SplitFields(const String& AText, size_t AFields, std::vector<String>& AResult) {
  size_t From = 0;
  for (size_t I = 1; I < AFields; ++I) {
    const size_t Bar = AText.find('|', From);
    if (Bar == String::npos) return false;
    AResult.push_back(AText.substr(From, Bar - From));
    From = Bar + 1;
  }
  AResult.push_back(AText.substr(From));
  return true;
}

bool ParseLine(const String& ALine, TRecord& ARecord) {
  std::vector<String> F;
  if (!SplitFields(ALine, 2, F)) return false;
  const String Kind = F[0];
  const String Rest = F[1];
  F.clear();
  if (Kind == RestoreKind) {
    if (!SplitFields(Rest, 2, F)) return false;
    ARecord.Restore.emplace_back(F[0], F[1]);
  } else if (Kind == ValueKind) {
    if (!SplitFields(Rest, 3, F)) return false;
    ARecord.Values.push_back({F[0], F[1], F[2]});
  } else if (Kind == UserValueKind) {
    if (!SplitFields(Rest, 2, F)) return false;
    ARecord.UserValues.emplace_back(F[0], F[1]);
  } else if (Kind == LoadedKind) {
    ARecord.Loaded.push_back(Rest);
  } else if (Kind == KnownKind && ARecord.HasBoundary) {
    if (!SplitFields(Rest, 2, F) || F[0].empty() || F[0].size() > 9 ||
        F[0].find_first_not_of("0123456789") != String::npos)
      return false;
    ARecord.KnownCount = std::stoul(F[0]);
    ARecord.LastKnown = F[1];
  } else if (Kind == KnownKind) {
    ARecord.Known.push_back(Rest);
  } else {
    return false;
  }
  return true;
}

bool ParseRecord(const String& AText, TRecord& ARecord) {
  TStringList Lines;
  Lines.SetCommaText(AText);
  const int Count = Lines.GetCount();
  if (Count < 2 || Lines.Get(Count - 1) != RecordEnd) return false;
  ARecord.HasBoundary = Lines.Get(0) == LoadingHeader;
  if (Lines.Get(0) != RecordHeader && !ARecord.HasBoundary) return false;
  for (int I = 1; I < Count - 1; ++I)
    if (!ParseLine(Lines.Get(I), ARecord)) return false;
  return true;
}

// How many of the values ANow holds were there before the loads. A key
// changed since so that the last of them is gone says nothing sure about the
// rest: all of them count as held before then, so that nothing is taken out
// rather than a value the user has. So does a boundary that cannot be one (no
// values before, yet a last one named).
int ValuesHeldBefore(const TRecord& ARecord, const TStrings& ANow) {
  if (ARecord.KnownCount == 0) return ARecord.LastKnown.empty() ? 0 : ANow.GetCount();
  const size_t Count = ARecord.KnownCount;
  if (Count <= static_cast<size_t>(ANow.GetCount()) &&
      SameText(ANow.Get(static_cast<int>(Count) - 1), ARecord.LastKnown))
    return static_cast<int>(Count);
  const int Last = ANow.IndexOf(ARecord.LastKnown);
  return Last < 0 ? ANow.GetCount() : Last + 1;
}

// Killed while loading: a value the key holds now and did not hold before
// the loads is taken out only when ACameWithLoads proves it theirs. Being
// new proves nothing: an installer or the user may have added it since.
void AddLoadedValues(TRecord& ARecord,
                     const std::function<bool(const String&, const String&)>& ACameWithLoads) {
  if (ARecord.Known.empty() && !ARecord.HasBoundary) return;
  std::vector<std::pair<String, String>> Values;
  {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (Registry.OpenKeyReadOnly(KnownPackagesKey)) Values = ReadValues(Registry);
  }
  TStringList Now;
  for (const auto& Value : Values) Now.Add(Value.first);
  size_t First = 0;
  TStringList Before;
  if (ARecord.HasBoundary) {
    First = static_cast<size_t>(ValuesHeldBefore(ARecord, Now));
  } else {
    for (const String& Name : ARecord.Known) Before.Add(Name);
  }
  for (size_t I = First; I < Values.size(); ++I) {
    const auto& [Name, Data] = Values[I];
    if (!ARecord.HasBoundary && Before.IndexOf(Name) >= 0) continue;
    const String& Value = Name;
    const bool Restored = std::any_of(ARecord.Restore.begin(), ARecord.Restore.end(),
                                      [&](const auto& R) { return SameText(R.first, Value); });
    if (!Restored && ACameWithLoads(Name, Data)) ARecord.Loaded.push_back(Name);
  }
}

// What a repair did, for the trace and for a user who looks later.
String DescribeRepair(const TRecord& ARecord) {
  String Text = "Known Packages repaired after a session that did not end in order:";
  String Restored, Removed;
  for (const auto& [Name, Description] : ARecord.Restore)
    Restored += (Restored.empty() ? " " : ", ") + Name;
  for (const String& Name : ARecord.Loaded) Removed += (Removed.empty() ? " " : ", ") + Name;
  if (!Restored.empty()) Text += " restored" + Restored + ";";
  if (!Removed.empty()) Text += " taken out (loaded for a project only)" + Removed + ";";
  Text.pop_back();
  return Text + ".";
}

}  // namespace

void TPackageHandler::Initialize() {
  const TPassScope Scope(*this);
  ForEachPackage([this](const DelphiInterface<IOTAPackageInfo>& Info) {
    const String Name = Info->GetName();
    if (!SameText(Name, "rtl")) return true;
    const String Base = ChangeFileExt(Info->GetShortFileName(), "");
    FLibSuffix = Base.size() > Name.size() ? Base.substr(Name.size()) : String();
    return false;
  });

  FBinDir = ExpandRootMacro("$(BDSBIN)");
  try {
    RepairUnfinishedSession();
  } catch (const Exception&) {
    // The record stays for the next start; the add-in still runs this one.
  }

  DelphiInterface<IOTAProject> Project =
      OfferedService(GetOTAModuleServices(), "IOTAModuleServices")->GetActiveProject();
  if (Project) HandleProjectChange(Project->GetFileName());
}

void TPackageHandler::CheckLastUnloaded() {
  {
    // The destructor closes the key also when a write raises.
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (Registry.OpenKey(KnownPackagesKey, false)) {
      // Written first, deleted second: a package in both ends without a value.
      WriteBackKnownValues(Registry, *FRestoreList, nullptr);
      // Read as it was written: a name in quotes may hold a comma.
      TStringList Loaded;
      Loaded.SetCommaText(FLastRequired);
      for (const String& Name : Loaded) {
        // A value the user had before the load is not the IDE's for it.
        if (IsUserValue(Name)) continue;
        try {
          Registry.DeleteValue(Name);
        } catch (const Exception&) {
          // A value that cannot be deleted is left as it stands.
        }
      }
      // The user's values an unload of a killed session took away.
      for (const auto& [Name, Data] : FUserValues)
        if (!Registry.ValueExists(Name)) Registry.WriteString(Name, Data);
    }
    Registry.CloseKey();
  }
  // Only after a write-back that went through: one that raised is tried again
  // from the record at the next start.
  FRestoreValues.clear();
  TStringList None;
  KeepWriteBack(&None, String());
  // The report was for the session it repaired; this one ended in order.
  TRegistry Registry;
  Registry.SetRootKey(HKEY_CURRENT_USER);
  if (Registry.OpenKey(AddinKey, false) && Registry.ValueExists(RepairValue))
    Registry.DeleteValue(RepairValue);
}

void TPackageHandler::ReportRepair(const String& AReport) {
  // Once, in the IDE's Messages view, at the start it happens in; the value
  // keeps it for a look until the next orderly end.
  if (const DelphiInterface<IOTAMessageServices> Messages =
          FServiceContainer ? FServiceContainer->GetOTAMessageServices() : nullptr)
    Messages->AddTitleMessage(AReport);
  TRegistry Registry;
  Registry.SetRootKey(HKEY_CURRENT_USER);
  if (Registry.OpenKey(AddinKey, false)) Registry.WriteString(RepairValue, AReport);
}

String TPackageHandler::KnownValueFile(const String& AValueName) {
  String Name = AnsiDequotedStr(Trim(AValueName));
  // A macro the environment does not know leaves the name as the start-up
  // reads it, naming no file of ours.
  for (size_t At = Name.find("$("); At != String::npos; At = Name.find("$(", At + 2)) {
    const size_t Close = Name.find(')', At);
    if (Close == String::npos || !IsEnvironmentVariableSet(Name.substr(At + 2, Close - At - 2)))
      return String();
  }
  try {
    Name = ExpandRootMacro(Name);
  } catch (const Exception&) {
    return String();
  }
  for (char& C : Name)
    if (C == '/') C = '\\';
  if (Name.empty()) return String();
  if (!HasDirectory(Name)) {
    // A bare name stands for the file the start-up finds for it.
    String Found;
    std::vector<String> Directories{FBinDir};
    for (const String& Piece : SplitString(GetEnvironmentVariable("PATH"), ';'))
      Directories.push_back(Piece);
    for (const String& Directory : Directories) {
      if (Directory.empty()) continue;
      const String Candidate = IncludeTrailingPathDelimiter(Directory) + Name;
      if (FileExists(Candidate)) {
        Found = Candidate;
        break;
      }
    }
    if (Found.empty()) return String();
    Name = Found;
  } else if (IsRelativePath(Name)) {
    return String();
  }
  return UpperCase(ExpandFileName(Name));
}

void TPackageHandler::KeepKnownValues(const std::vector<String>& APackages) {
  if (APackages.empty()) return;
  std::vector<std::pair<String, String>> Values;
  {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (Registry.OpenKeyReadOnly(KnownPackagesKey)) Values = ReadValues(Registry);
  }
  std::unordered_map<String, String> ByFile;  // upper-cased file => package
  for (const String& Package : APackages)
    ByFile.emplace(UpperCase(ExpandFileName(Package)), Package);
  // Kept already, from an unload earlier in this pass: a package that came
  // back as a requirement has only the value the IDE wrote for it then.
  std::unordered_set<String> Kept;
  for (const TKnownValue& V : FRestoreValues) Kept.insert(UpperCase(V.Package + "|" + V.Name));
  for (const auto& [Name, Data] : Values) {
    // The record's lines are split at '|'; no file name holds one.
    if (Name.find('|') != String::npos) continue;
    const auto It = ByFile.find(KnownValueFile(Name));
    if (It != ByFile.end() && Kept.insert(UpperCase(It->second + "|" + Name)).second)
      FRestoreValues.push_back({It->second, Name, Data});
  }
}

void TPackageHandler::WriteBackKnownValues(TRegistry& ARegistry, const TStrings& ARestore,
                                           const TStrings* AOnly) {
  if (ARestore.GetCount() == 0) return;
  std::unordered_set<String> Only;
  if (AOnly)
    for (const String& Name : *AOnly) Only.insert(UpperCase(Name));
  // The files the key names now: a package one of them names is there
  // already, and a second value for it would list it twice for good.
  std::unordered_set<String> Named;
  for (const auto& Value : ReadValues(ARegistry)) {
    const String File = KnownValueFile(Value.first);
    if (!File.empty()) Named.insert(File);
  }
  std::unordered_map<String, std::vector<const TKnownValue*>> Kept;
  for (const TKnownValue& Value : FRestoreValues) Kept[UpperCase(Value.Package)].push_back(&Value);
  for (int I = 0; I < ARestore.GetCount(); ++I) {
    const String Package = ARestore.GetName(I);
    if (AOnly && !Only.count(UpperCase(Package))) continue;
    const String File = UpperCase(ExpandFileName(Package));
    if (Named.count(File)) continue;
    // The first of them: two values naming one file are one too many.
    const auto It = Kept.find(UpperCase(Package));
    String Name = Package;
    String Data = ARestore.GetValueFromIndex(I);
    if (It != Kept.end()) {
      Name = It->second.front()->Name;
      Data = It->second.front()->Data;
    }
    // Before a load, a value as the IDE writes it is left to the load.
    if (AOnly && Name == Package && Data == ARestore.GetValueFromIndex(I)) continue;
    ARegistry.WriteString(Name, Data);
    Named.insert(File);
  }
}

void TPackageHandler::RestoreKnownValuesBeforeLoad(const TStrings* APackages,
                                                   const TStrings& ARestore) {
  if (APackages->GetCount() == 0 || FRestoreValues.empty()) return;
  try {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (Registry.OpenKey(KnownPackagesKey, false))
      WriteBackKnownValues(Registry, ARestore, APackages);
  } catch (const Exception&) {
    // The load still brings the package back, and its value the IDE's way.
  }
}

void TPackageHandler::PruneKnownValues() {
  if (FRestoreValues.empty()) return;
  const std::unordered_set<String> Names = [this] {
    std::unordered_set<String> Result;
    for (int I = 0; I < FRestoreList->GetCount(); ++I)
      Result.insert(UpperCase(FRestoreList->GetName(I)));
    return Result;
  }();
  std::erase_if(FRestoreValues,
                [&](const TKnownValue& V) { return !Names.count(UpperCase(V.Package)); });
}

void TPackageHandler::KeepWriteBack(const TStrings* ARestore, const String& ALoaded,
                                    bool ALoading) {
  TStringList Known;
  if (ALoading) ReadKnownNames(Known);
  const String Text =
      FormatRecord(ARestore, FRestoreValues, ALoaded, FUserValues, ALoading ? &Known : nullptr);
  if (Text == FWriteBackRecord) return;
  try {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (Text.empty()) {
      if (Registry.OpenKey(AddinKey, false)) Registry.DeleteValue(PendingValue);
    } else if (Registry.OpenKey(AddinKey, true)) {
      Registry.WriteString(PendingValue, Text);
    }
    FWriteBackRecord = Text;
  } catch (const Exception&) {
    // The record is a safety net: a registry that refuses it must not stop a
    // switch half-way, which would lose more than the record protects.
  }
}

void TPackageHandler::AdoptRepairedOut() {
  if (FRepairedOut.empty()) return;
  // Loaded by the start-up from the values the repair deleted: without a
  // value, such a package would count as the user's, and a project that
  // forbids it would have it written back into Known Packages.
  TPackageList Stray;
  Stray.AddPackages(FRepairedOut);
  FRepairedOut.clear();
  for (int I = Stray.GetCount() - 1; I >= 0; --I) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (!FindPackageInfo(Stray.Get(I), Info)) Stray.Delete(I);
  }
  TPackageList Last;
  Last.AddPackages(FLastRequired);
  Last.AddPackages(Stray);
  FLastRequired = Last.GetCommaText();
}

void TPackageHandler::RepairUnfinishedSession() {
  String Text;
  {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (!Registry.OpenKey(AddinKey, false) || !Registry.ValueExists(PendingValue)) return;
    Text = Registry.ReadString(PendingValue);
  }
  // Taken as the last written record, so that clearing it below removes it.
  FWriteBackRecord = Text;
  TRecord Record;
  if (ParseRecord(Text, Record)) {
    if (Record.HasBoundary || !Record.Known.empty()) LoadCutShort(Record.Loaded);
    AddLoadedValues(Record, [this, &Record](const String& AName, const String& AData) {
      return CameWithLoads(AName, AData, Record.Loaded);
    });
    TStringList Restore;
    for (const auto& [Name, Description] : Record.Restore) Restore.Add(Name + "=" + Description);
    FRestoreValues.clear();
    for (const auto& [Package, Name, Data] : Record.Values)
      FRestoreValues.push_back({Package, Name, Data});
    TPackageList Loaded;
    for (const String& Name : Record.Loaded) Loaded.Add(Name);
    FUserValues = Record.UserValues;
    Repair(Restore, Loaded);
    FUserValues.clear();
    ReportRepair(DescribeRepair(Record));
  } else {
    // Not whole: no worse than no record at all.
    TStringList None;
    KeepWriteBack(&None, String());
  }
}

void TPackageHandler::LoadCutShort(const std::vector<String>& ALoading) {
  // A load the kill cut short may have brought in requirements, with their
  // values, and never got as far as listing the package that needs them: the
  // requirements would then prove nothing. Loaded again now, it shows what it
  // requires; the repair takes it out again with the rest of the loads.
  TPackageList CutShort;
  for (const String& Name : ALoading) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (!FindPackageInfo(Name, Info)) CutShort.Add(Name);
  }
  if (CutShort.GetCount() == 0) return;
  EnablePackages(&CutShort);
  // The packages' information tells whom they are required by as it stood
  // when it was read: read it anew.
  ForgetPassIndex();
}

bool TPackageHandler::CameWithLoads(const String& AName, const String& AData,
                                    const std::vector<String>& ALoading) {
  // Only what the IDE writes for a load: the package's name as it lists it,
  // its description as data. A value edited since, or naming no package the
  // start-up loaded, is somebody else's.
  DelphiInterface<IOTAPackageInfo> Info;
  if (!HasDirectory(AName) || !FindPackageInfo(AName, Info)) return false;
  if (ListedFileName(Info) != AName || Info->GetDescription() != AData) return false;
  std::unordered_set<String> Loading;
  for (const String& Name : ALoading) {
    DelphiInterface<IOTAPackageInfo> Loaded;
    Loading.insert(UpperCase(FindPackageInfo(Name, Loaded) ? ListedFileName(Loaded) : Name));
  }
  // One of the loads, or a requirement they brought in: a package that one
  // of them requires, directly or through others.
  std::unordered_set<String> Seen;
  std::deque<DelphiInterface<IOTAPackageInfo>> Next{Info};
  while (!Next.empty()) {
    const DelphiInterface<IOTAPackageInfo> Package = Next.front();
    Next.pop_front();
    const String Key = UpperCase(ListedFileName(Package));
    if (!Seen.insert(Key).second) continue;
    if (Loading.count(Key)) return true;
    TStringList Dependants;
    Package->GetRequiredByPackages(&Dependants);
    for (const String& Line : Dependants) {
      DelphiInterface<IOTAPackageInfo> Dependant;
      if (FindPackageInfo(AnsiDequotedStr(Line), Dependant)) Next.push_back(Dependant);
    }
  }
  return false;
}

void TPackageHandler::Repair(const TStrings& ARestore, TPackageList& ALoaded) {
  // As the project's close and the write-back would have: first out what was
  // loaded for the project (the start-up loaded it from its value), then the
  // values as the write-back writes them, then back in what was unloaded for
  // it.
  TPackageList Listed;
  for (const String& Name : ALoaded) {
    DelphiInterface<IOTAPackageInfo> Info;
    if (FindPackageInfo(Name, Info)) Listed.Add(ListedFileName(Info));
  }
  DisablePackages(&Listed);
  TPackageList Reload;
  for (int I = 0; I < ARestore.GetCount(); ++I)
    if (ALoaded.IndexOf(ARestore.GetName(I)) < 0) Reload.Add(ARestore.GetName(I));
  FRestoreList->Assign(ARestore);
  FLastRequired = ALoaded.GetCommaText();
  CheckLastUnloaded();
  FRepairedOut = FLastRequired;
  FLastRequired.clear();
  FRestoreList->Clear();
  // The record keeps the IDE's list order, requirements first; a package
  // whose requirement is found only along its own folder comes in on the
  // second round, once that folder is on PATH.
  for (int Round = 0; Round < 2; ++Round) {
    RemoveLoadedPackages(&Reload);
    EnablePackages(&Reload);
  }
}
