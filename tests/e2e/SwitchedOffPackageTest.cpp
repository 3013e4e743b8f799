// A package the user switched off (unchecked in Install Packages, so that its
// Known Packages data begins with "_") stays known and is not loaded at
// start-up. Whatever a session does with it (a project requires it, forbids
// it, the user loads it by hand, the IDE is killed and repaired), its value
// is there afterwards under its own name, with its own data, "_" and all,
// and it is still not loaded at the next start.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "ChildProcess.h"
#include "DemoMachineFixture.h"
#include "RegistryStore.h"
#include "System.Win.Registry.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

const char* const KnownKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";
// Billing requires the report designers; the user installed them once and
// switched them off.
const std::string ReportsValue = "C:\\Components\\Tessera Reports\\Bpl\\dclTesseraReports3_150.bpl";
const std::string ReportsOff = "_Tessera Reports 3 Designers";

TValues Sorted(TValues Values) {
  std::sort(Values.begin(), Values.end());
  return Values;
}

// The values naming the switched-off file, exactly as written, and the rest
// as the packages they designate (a value of another package that a project
// forbade may come back under its expanded name).
struct TKey {
  TValues Own;
  TValues Others;
  bool operator==(const TKey&) const = default;
};
TKey Split(const TValues& Values, const std::string& File) {
  TKey Key;
  for (const auto& Value : Values) (Value.first == File ? Key.Own : Key.Others).push_back(Value);
  Key.Others = Designated(Key.Others);
  return Key;
}
void PrintTo(const TKey& Key, std::ostream* Out) {
  *Out << ::testing::PrintToString(Key.Own) << " and " << ::testing::PrintToString(Key.Others);
}

}  // namespace

class SwitchedOffPackageTest : public DemoMachineTest {
 protected:
  // Known Packages as the next start finds it, Data set for Name (added at
  // the end when the key lacks it), written as HKCU.reg alone.
  void SetKnownValue(const std::string& Name, const std::string& Data) const {
    std::vector<Registry::TKey> Hive = ReadSavedRegistry(Root);
    for (Registry::TKey& Key : Hive) {
      if (Key.Path != KnownKey) continue;
      auto It = std::find_if(Key.Values.begin(), Key.Values.end(),
                             [&](const Registry::TValue& V) { return V.Name == Name; });
      if (It == Key.Values.end()) {
        Key.Values.push_back({Name, Data, true, ""});
      } else {
        It->Data = Data;
      }
    }
    const TBytes Bytes = Registry::FormatRegFile(Hive);
    WriteHostFile(Root + "/HKCU.reg", std::string(Bytes.begin(), Bytes.end()));
    std::filesystem::remove(Root + "/HKCU.reg.log");
  }
  // The key as the next start finds it (the change log folded in).
  TValues KnownNow() const {
    TValues Values;
    for (const Registry::TKey& Key : ReadSavedRegistry(Root))
      if (Key.Path == KnownKey)
        for (const Registry::TValue& V : Key.Values) Values.emplace_back(V.Name, V.Data);
    return Values;
  }
  // A fresh start lists the switched-off package as known and loads none of it.
  void ExpectSwitchedOffAtNextStart(const std::string& File) const {
    TProgramResult Next = RunScript("packages\nknown\nquit\n", {"--quiet"});
    EXPECT_EQ(Next.Status, 0) << Next.Err;
    EXPECT_THAT(OutputOf(Next.Out, "packages"), Not(HasSubstr(File)));
    EXPECT_THAT(OutputOf(Next.Out, "known"), HasSubstr(File + "=_"));
  }
};

TEST_F(SwitchedOffPackageTest, IsKnownAndNotLoadedAtStartUp) {
  SetKnownValue(ReportsValue, ReportsOff);
  TProgramResult Run = RunScript("packages\nknown\nquit\n", {"--quiet"});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(OutputOf(Run.Out, "packages"), Not(HasSubstr("dclTesseraReports3_150.bpl")));
  EXPECT_THAT(OutputOf(Run.Out, "known"),
              HasSubstr(ReportsValue + "=" + ReportsOff + "  [switched off]\n"));
  EXPECT_EQ(Run.Err, "") << "a switched-off package is no failed load";
}

// What the IDE does when the package services load a switched-off package
// (the user's `load`, or the add-in for a project): the package is loaded
// for the session and the value stays as it is, since only the Install
// Packages dialog switches a package on again.
TEST_F(SwitchedOffPackageTest, ALoadLeavesItsValueSwitchedOff) {
  SetKnownValue(ReportsValue, ReportsOff);
  const TValues Before = KnownNow();
  TProgramResult Run =
      RunScript("env \"PATH=C:\\Components\\Tessera Reports\\Bpl;C:\\Windows\\System32\"\nload \"" +
                    ReportsValue + "\"\npackages\nknown\nquit\n",
                {"--quiet"});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(OutputOf(Run.Out, "packages"), HasSubstr(ReportsValue + "\n"));
  EXPECT_THAT(OutputOf(Run.Out, "known"),
              HasSubstr(ReportsValue + "=" + ReportsOff + "  [switched off]\n"));
  EXPECT_EQ(KnownNow(), Before);
  ExpectSwitchedOffAtNextStart(ReportsValue);
}

// Billing requires the switched-off report designers: the add-in loads them
// while Billing is active, and however Billing is left, the user's value is
// given back as it was.
TEST_F(SwitchedOffPackageTest, ARequiringProjectLeftInAnyWayGivesItsValueBackAsItWas) {
  const struct {
    const char* How;
    std::string Script;
  } Ways[] = {
      {"closed", "close Billing\\Billing.dproj\nquit\n"},
      {"switched away from", "open Inventory\\Inventory.dproj\nquit\n"},
      {"left by quit", "quit\n"},
      {"left by a restart", "restart\nquit\n"},
  };
  SetKnownValue(ReportsValue, ReportsOff);
  const TKey Before = Split(KnownNow(), ReportsValue);
  const std::string Saved = ReadHostFile(Root + "/HKCU.reg");
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.How);
    WriteHostFile(Root + "/HKCU.reg", Saved);
    TProgramResult Run = RunScript("open Billing\\Billing.dproj\npackages\n" + Way.Script);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_THAT(OutputOf(Run.Out, "packages"), HasSubstr(ReportsValue + "\n"))
        << "loaded for Billing";
    EXPECT_EQ(Split(KnownNow(), ReportsValue), Before);
    ExpectSwitchedOffAtNextStart(ReportsValue);
  }
}

// Killed while Billing has the designers loaded, or at any call the add-in
// makes on the way there: the next start's repair leaves the user's value
// as it was, and the designers stay unloaded.
TEST_F(SwitchedOffPackageTest, AKillWhileARequiringProjectIsActiveLosesNothing) {
  SetKnownValue(ReportsValue, ReportsOff);
  const TKey Before = Split(KnownNow(), ReportsValue);
  const std::string Saved = ReadHostFile(Root + "/HKCU.reg");
  const std::string Reports = "Tessera Reports\\Bpl\\dclTesseraReports3_150.bpl";
  for (const std::string& Marker :
       {std::string("velmoran> projects\n"), "  load C:\\Components\\" + Reports,
        "Known Packages: C:\\Components\\" + Reports, "  unload C:\\Components\\" + Reports}) {
    SCOPED_TRACE(Marker);
    WriteHostFile(Root + "/HKCU.reg", Saved);
    std::filesystem::remove(Root + "/HKCU.reg.log");
    const TProgramResult Killed =
        RunUntilKilled({"--root", Root},
                       "open Billing\\Billing.dproj\nclose Billing\\Billing.dproj\n"
                       "open Billing\\Billing.dproj\nprojects\n",
                       Marker);
    ASSERT_EQ(Killed.Status, KilledStatus) << Killed.Out;
    TProgramResult Next = RunScript("quit\n");
    EXPECT_EQ(Next.Status, 0) << Next.Err;
    EXPECT_EQ(Split(KnownNow(), ReportsValue), Before);
    ExpectSwitchedOffAtNextStart(ReportsValue);
  }
}

// Inventory forbids every Tessera Grid 3 package. Switched off, they are not
// there to unload; loaded by the user's hand first (the export wizards, which
// bring Grid 3 in), they are unloaded for Inventory and loaded again after
// it; either way their values keep their "_".
TEST_F(SwitchedOffPackageTest, AForbiddingProjectLeavesItsValueAsItWas) {
  SetKnownValue(Grid3, "_Tessera Grid 3 Components");
  SetKnownValue(Export3, "_Tessera Grid 3 Export Wizards");
  const TValues Before = Sorted(KnownNow());
  const std::string Saved = ReadHostFile(Root + "/HKCU.reg");
  for (const std::string& Load : {std::string(), "load \"" + Export3 + "\"\n"}) {
    SCOPED_TRACE(Load.empty() ? "switched off" : "loaded by hand");
    WriteHostFile(Root + "/HKCU.reg", Saved);
    TProgramResult Run = RunScript(Load +
                                   "open Inventory\\Inventory.dproj\nclose "
                                   "Inventory\\Inventory.dproj\npackages\nquit\n");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    if (!Load.empty()) {
      EXPECT_THAT(OutputOf(Run.Out, "packages"), HasSubstr(Grid3 + "\n"));
    }
    EXPECT_EQ(Sorted(KnownNow()), Before);
    TProgramResult Next = RunScript("packages\nquit\n", {"--quiet"});
    EXPECT_THAT(OutputOf(Next.Out, "packages"), Not(HasSubstr(Grid3)));
  }
}
