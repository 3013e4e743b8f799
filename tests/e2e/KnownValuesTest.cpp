// The Known Packages values a user has, whatever the add-in did to them: a
// value its unloads took away comes back under its own name and data (the
// IDE's own "$(BDS)\bin\..." form included), never beside a second value
// naming the same file; a repair after a kill takes out only what the killed
// session's loads wrote, never what somebody added since, and a record that
// says nothing sure takes out nothing.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "DemoMachineFixture.h"
#include "FaultSettings.h"
#include "RegistryStore.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

const char* const KnownKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";
const char* const AddinKey = "Software\\Embarcadero\\BDS\\18.0\\PackageVelmoran";
const char* const PendingValue = "Pending write-back";
const std::string DbValue = "$(BDS)\\bin\\dcldb150.bpl";
const std::string DbFile = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\dcldb150.bpl";

// Exactly as written, names and data, in any order: the order is the
// start-up's load order, and a value written back goes to the end.
TValues Sorted(TValues Values) {
  std::sort(Values.begin(), Values.end());
  return Values;
}

}  // namespace

class KnownValuesTest : public DemoMachineTest {
 protected:
  // The hive as the next start will find it, changed by Edit, written back
  // as HKCU.reg alone (the change log folded in).
  void EditHive(const std::function<void(std::vector<Registry::TKey>&)>& Edit) const {
    std::vector<Registry::TKey> Hive = ReadSavedRegistry(Root);
    Edit(Hive);
    const TBytes Bytes = Registry::FormatRegFile(Hive);
    WriteHostFile(Root + "/HKCU.reg", std::string(Bytes.begin(), Bytes.end()));
    std::filesystem::remove(Root + "/HKCU.reg.log");
  }
  static Registry::TKey& Key(std::vector<Registry::TKey>& Hive, const std::string& Path) {
    for (Registry::TKey& K : Hive)
      if (UpperCase(K.Path) == UpperCase(Path)) return K;
    return Hive.emplace_back(Registry::TKey{Path, {}});
  }
  void SetPendingRecord(const std::string& Text) const {
    EditHive([&](std::vector<Registry::TKey>& Hive) {
      auto& Values = Key(Hive, AddinKey).Values;
      std::erase_if(Values, [](const auto& V) { return V.Name == PendingValue; });
      Values.push_back({PendingValue, Text, true, ""});
    });
  }
  void AddKnownValue(const std::string& Name, const std::string& Data) const {
    EditHive([&](std::vector<Registry::TKey>& Hive) {
      Key(Hive, KnownKey).Values.push_back({Name, Data, true, ""});
    });
  }
  // A session killed once its commands have run, as a crash ends it.
  void KilledAfter(const std::string& Commands) const {
    const TProgramResult Killed =
        RunUntilKilled({"--root", Root}, Commands + "projects\n", "velmoran> projects\n");
    ASSERT_EQ(Killed.Status, KilledStatus) << Killed.Out;
  }
};

// Left for another project, the switch loads dcldb150 back: its value is
// there again under its own name before the load, so the IDE adds none of
// its own. The switch has replaced the restore lines by then; the value must
// come from the lines of the project being undone.
TEST_F(KnownValuesTest, AValueAProjectForbadeComesBackUnderItsOwnNameAtTheNextSwitch) {
  for (const char* Leave : {"add Tools\\Tools.dproj\n", "open Tools\\Tools.dproj\n"}) {
    SCOPED_TRACE(Leave);
    TearDown();
    SetUp();
    const TProgramResult Run =
        RunScript(std::string("open Billing\\Billing.dproj\n") + Leave + "known\nquit\n");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Sorted(KnownPackagesOnDisk()), Sorted(InitialKnownPackages())) << Run.Out;
  }
}

// Billing forbids dcldb150, which Known Packages names as the IDE itself
// writes it, through $(BDS). Left in order, killed with Billing active, killed
// between the record and the unload, or killed while a refused unload keeps
// the package loaded: after the next start, the key holds what it held.
TEST_F(KnownValuesTest, AValueAProjectForbadeComesBackUnderItsOwnName) {
  enum class TEnd { InOrder, KilledActive, KilledBeforeUnload, KilledWhileRefused };
  const std::pair<const char*, TEnd> Cases[] = {
      {"left in order", TEnd::InOrder},
      {"killed with Billing active", TEnd::KilledActive},
      {"killed between the record and the unload", TEnd::KilledBeforeUnload},
      {"killed while a refused unload keeps it loaded", TEnd::KilledWhileRefused},
  };
  const std::string Open = "open Billing\\Billing.dproj\n";
  for (const auto& [What, End] : Cases) {
    SCOPED_TRACE(What);
    TearDown();
    SetUp();
    switch (End) {
      case TEnd::InOrder:
        ASSERT_EQ(RunScript(Open + "quit\n").Status, 0);
        break;
      case TEnd::KilledActive:
        KilledAfter(Open);
        break;
      case TEnd::KilledBeforeUnload:
        // What the record said before the unload, in the form sessions
        // wrote before they kept the value's own name.
        SetPendingRecord("\"PackageVelmoran 1\",\"restore|" + DbFile +
                         "|Embarcadero Database Components\",end");
        break;
      case TEnd::KilledWhileRefused:
        SetFaults(Root, {"UnloadRefused=dcldb150.bpl"});
        KilledAfter(Open);
        SetFaults(Root, {});
        break;
    }
    const TProgramResult Next = RunScript("quit\n");
    ASSERT_EQ(Next.Status, 0) << Next.Out << Next.Err;
    EXPECT_EQ(Sorted(KnownPackagesOnDisk()), Sorted(InitialKnownPackages())) << Next.Out;
    EXPECT_EQ(Next.Out.find("registry write " + std::string(KnownKey) + ": " + DbFile),
              std::string::npos)
        << Next.Out;
  }
}

// Killed during Inventory's loads, once Tessera Grid 4 had loaded; then an
// installer added a package before the next start. The repair takes out Grid
// 4, which came with the loads, and leaves the installer's value.
TEST_F(KnownValuesTest, TheRepairKeepsAValueAddedAfterTheKill) {
  const TProgramResult Record =
      RunScript("open Inventory\\Inventory.dproj\nquit\n", {"--trace", "full"});
  ASSERT_EQ(Record.Status, 0) << Record.Err;
  // The record as the session kept it before its loads.
  const std::string Marker = std::string(PendingValue) + "=\"PackageVelmoran 2\"";
  const size_t At = Record.Out.find(Marker);
  ASSERT_NE(At, std::string::npos) << Record.Out;
  const size_t Start = At + std::string(PendingValue).size() + 1;
  const std::string BeforeLoads = Record.Out.substr(Start, Record.Out.find('\n', At) - Start);

  TearDown();
  SetUp();
  KilledAfter("open Inventory\\Inventory.dproj\n");
  SetPendingRecord(BeforeLoads);
  const std::string Extra = "C:\\Components\\Extra\\dclExtra150.bpl";
  WriteHostFile(HostPath(Extra),
                "[Package]\nName=dclExtra\nDescription=Extra Components\nRunOnly=0\nIDE=0\n"
                "Requires=rtl150.bpl,designide150.bpl\n");
  AddKnownValue(Extra, "Extra Components");

  const TProgramResult Next = RunScript("packages\nquit\n");
  ASSERT_EQ(Next.Status, 0) << Next.Out << Next.Err;
  EXPECT_NE(OutputOf(Next.Out, "packages").find(Extra + "\n"), std::string::npos) << Next.Out;
  TValues Expected = InitialKnownPackages();
  Expected.emplace_back(Extra, "Extra Components");
  EXPECT_EQ(Sorted(KnownPackagesOnDisk()), Sorted(Expected)) << Next.Out;
}

// A record whose boundary says there were no values before and that names
// no load: nothing is sure, so nothing is taken out.
TEST_F(KnownValuesTest, ARecordThatProvesNothingTakesOutNothing) {
  SetPendingRecord("\"PackageVelmoran 2\",known|0|,end");
  const TProgramResult Next = RunScript("quit\n");
  ASSERT_EQ(Next.Status, 0) << Next.Out << Next.Err;
  EXPECT_EQ(KnownPackagesOnDisk(), InitialKnownPackages()) << Next.Out;
}

// Tools forbids a package that requires dcldb150; Billing, active next,
// forbids dcldb150 itself. Brought back by the IDE as a requirement of what
// Tools had unloaded, dcldb150 gets a value under the name the IDE lists and
// goes again: what comes back at the end is still the value the user had.
TEST_F(KnownValuesTest, AValueKeepsItsNameWhenItsPackageComesBackAsARequirement) {
  const std::string Extra = "C:\\Components\\DbExtra\\dclDbExtra150.bpl";
  WriteHostFile(HostPath(Extra),
                "[Package]\nName=dclDbExtra\nDescription=Database Extras\nRunOnly=0\nIDE=0\n"
                "Requires=rtl150.bpl,designide150.bpl,dcldb150.bpl\n");
  AddKnownValue(Extra, "Database Extras");
  WriteHostFile(
      HostPath(std::string(Projects) + "\\Tools\\Tools.velmrn"),
      "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n\r\n[Forbidden]\r\n" + Extra + "\r\n\r\n");
  const TProgramResult Run =
      RunScript("open Tools\\Tools.dproj\nadd Billing\\Billing.dproj\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  TValues Expected = InitialKnownPackages();
  Expected.emplace_back(Extra, "Database Extras");
  EXPECT_EQ(Sorted(KnownPackagesOnDisk()), Sorted(Expected)) << Run.Out;
}
