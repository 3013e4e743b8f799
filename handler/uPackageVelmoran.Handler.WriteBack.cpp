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

String FormatRecord(const TStrings* ARestore, const String& ALoaded,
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

bool ParseRecord(const String& AText, TRecord& ARecord) {
  TStringList Lines;
  Lines.SetCommaText(AText);
  const int Count = Lines.GetCount();
  if (Count < 2 || Lines.Get(Count - 1) != RecordEnd) return false;
  ARecord.HasBoundary = Lines.Get(0) == LoadingHeader;
  if (Lines.Get(0) != RecordHeader && !ARecord.HasBoundary) return false;
  for (int I = 1; I < Count - 1; ++I) {
    const String Line = Lines.Get(I);
    const size_t Tab = Line.find('|');
    if (Tab == String::npos) return false;
    const String Kind = Line.substr(0, Tab);
    String Rest = Line.substr(Tab + 1);
    if (Kind == RestoreKind) {
      const size_t Second = Rest.find('|');
      if (Second == String::npos) return false;
      ARecord.Restore.emplace_back(Rest.substr(0, Second), Rest.substr(Second + 1));
    } else if (Kind == UserValueKind) {
      const size_t Second = Rest.find('|');
      if (Second == String::npos) return false;
      ARecord.UserValues.emplace_back(Rest.substr(0, Second), Rest.substr(Second + 1));
    } else if (Kind == LoadedKind) {
      ARecord.Loaded.push_back(Rest);
    } else if (Kind == KnownKind && ARecord.HasBoundary) {
      const size_t Second = Rest.find('|');
      if (Second == 0 || Second == String::npos || Rest.find_first_not_of("0123456789") != Second ||
          Second > 9)
        return false;
      ARecord.KnownCount = std::stoul(Rest.substr(0, Second));
      ARecord.LastKnown = Rest.substr(Second + 1);
    } else if (Kind == KnownKind) {
      ARecord.Known.push_back(Rest);
    } else {
      return false;
    }
  }
  return true;
}

// How many of the values ANow holds were there before the loads. A key
// changed since so that the last of them is gone says nothing sure about the
// rest: all of them count as held before then, so that nothing is taken out
// rather than a value the user has.
int ValuesHeldBefore(const TRecord& ARecord, const TStrings& ANow) {
  if (ARecord.KnownCount == 0) return 0;
  const size_t Count = ARecord.KnownCount;
  if (Count <= static_cast<size_t>(ANow.GetCount()) &&
      SameText(ANow.Get(static_cast<int>(Count) - 1), ARecord.LastKnown))
    return static_cast<int>(Count);
  const int Last = ANow.IndexOf(ARecord.LastKnown);
  return Last < 0 ? ANow.GetCount() : Last + 1;
}

// Killed while loading: what has a value now and had none before came in
// with those loads, unless it is one the write-back restores.
void AddLoadedValues(TRecord& ARecord) {
  if (ARecord.Known.empty() && !ARecord.HasBoundary) return;
  TStringList Now;
  ReadKnownNames(Now);
  std::vector<String> Came;
  if (ARecord.HasBoundary) {
    for (int I = ValuesHeldBefore(ARecord, Now); I < Now.GetCount(); ++I)
      Came.push_back(Now.Get(I));
  } else {
    TStringList Before;
    for (const String& Name : ARecord.Known) Before.Add(Name);
    for (const String& Name : Now)
      if (Before.IndexOf(Name) < 0) Came.push_back(Name);
  }
  for (const String& Name : Came) {
    const bool Restored = std::any_of(ARecord.Restore.begin(), ARecord.Restore.end(),
                                      [&](const auto& R) { return SameText(R.first, Name); });
    if (!Restored) ARecord.Loaded.push_back(Name);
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
      for (int I = 0; I < FRestoreList->GetCount(); ++I) {
        Registry.WriteString(FRestoreList->GetName(I), FRestoreList->GetValueFromIndex(I));
      }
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

void TPackageHandler::KeepWriteBack(const TStrings* ARestore, const String& ALoaded,
                                    bool ALoading) {
  TStringList Known;
  if (ALoading) ReadKnownNames(Known);
  const String Text = FormatRecord(ARestore, ALoaded, FUserValues, ALoading ? &Known : nullptr);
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
    AddLoadedValues(Record);
    TStringList Restore;
    for (const auto& [Name, Description] : Record.Restore) Restore.Add(Name + "=" + Description);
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
