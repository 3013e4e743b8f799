// Sessions on the demo machine while the IDE, the disk or the registry refuses
// what the add-in asks: one failing package never stops the others, an error
// reaches the IDE's error display and the session goes on, the next switch
// still undoes the previous project, and nothing a user installed is lost.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "DemoMachineFixture.h"
#include "FaultSettings.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Follows the shell convention of 128 plus the signal number for a killed process, such as 139 for
// signal 11. An ordinary error exit stays at or below 128.
bool Crashed(const TProgramResult& Run) { return Run.Status > 128; }

}  // namespace

class FaultInjectionTest : public DemoMachineTest {
 protected:
  // The next case of a table on a machine of its own.
  void FreshMachine() {
    // gtest runs SetUp once per test, so a table's later cases must renew the machine themselves.
    // HasFailure stays true once a case has failed, so the machines of the cases after it are kept
    // as well.
    TearDown();
    SetUp();
  }
  // Relies on a project's folder and file sharing one name: "Tools" gives the host path of
  // Projects\Tools\Tools.velmrn.
  std::string Settings(const char* Project) const {
    return HostPath(std::string(Projects) + "\\" + Project + "\\" + Project + ".velmrn");
  }
};

TEST_F(FaultInjectionTest, AFailingLoadDoesNotStopTheNextAndIsUndoneLikeTheRest) {
  // Reports stands before Grid4 so that the failing load comes first and the good one has to
  // follow it.
  WriteHostFile(Settings("Tools"), "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n" + Reports +
                                       "\r\n" + Grid4 + "\r\n\r\n[Forbidden]\r\n\r\n");
  SetFaults(Root, {"LoadFails=dclTesseraReports3*"});
  TProgramResult Run =
      RunScript("open Tools\\Tools.dproj\npackages\nclose Tools\\Tools.dproj\npackages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  // A failed load is dropped without a word to the user.
  EXPECT_EQ(Run.Err, "");
  const std::string Open = OutputOf(Run.Out, "open Tools\\Tools.dproj");
  EXPECT_TRUE(AppearsInOrder(Open, {"load " + Reports + ": failed", "load " + Grid4 + ": ok"}));
  // The first listing is taken while Tools is open, the second after its close. Presence is
  // checked against whole lines, absence against any part of the text.
  EXPECT_THAT(SplitLines(OutputOf(Run.Out, "packages", 1)), Contains(Grid4));
  EXPECT_THAT(OutputOf(Run.Out, "packages", 2), Not(HasSubstr(Grid4)));
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}

TEST_F(FaultInjectionTest, ARefusedUnloadLeavesThePackageAndTheSwitchGoesOn) {
  // The name has no wildcard, so the export wizards, which depend on this package, can still be
  // unloaded.
  SetFaults(Root, {"UnloadRefused=dclTesseraGrid3_150.bpl"});
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\npackages\nclose Inventory\\Inventory.dproj\npackages\n"
      "quit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  const std::string Open = OutputOf(Run.Out, "open Inventory\\Inventory.dproj");
  EXPECT_TRUE(AppearsInOrder(Open, {"unload " + Export3 + ": ok", "unload " + Grid3 + ": refused",
                                    "load " + Grid4 + ": ok"}));
  const std::string During = OutputOf(Run.Out, "packages", 1);
  // The refused package stays listed beside Grid4, while its dependant is gone until the project
  // closes.
  EXPECT_THAT(SplitLines(During), Contains(Grid3));
  EXPECT_THAT(During, Not(HasSubstr(Export3)));
  const std::string After = OutputOf(Run.Out, "packages", 2);
  EXPECT_THAT(SplitLines(After), Contains(Export3));
  EXPECT_THAT(After, Not(HasSubstr(Grid4)));
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}

TEST_F(FaultInjectionTest, NotifiersTheIDEWouldNotTakeLeaveTheSessionWhole) {
  const char* const Cases[] = {"IDE", "*.dproj", "IDE,*.dproj", "Billing.dproj"};
  for (const char* Mask : Cases) {
    SCOPED_TRACE(Mask);
    // Compares pointers, which works because Mask is a copy of the array's element. The first case
    // uses the machine that SetUp has already made.
    if (Mask != Cases[0]) FreshMachine();
    SetFaults(Root, {std::string("AddNotifierFails=") + Mask});
    const std::string Before = ReadHostFile(Settings("Billing"));
    TProgramResult Run = RunScript(
        "open Demo.groupproj\nactivate Billing\\Billing.dproj\n"
        "save-as Billing\\Billing.dproj Billing\\Renamed.dproj\nclose Demo.groupproj\nquit\n");
    EXPECT_FALSE(Crashed(Run)) << Run.Err;
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    // Without its notifier the add-in cannot follow the rename; the settings
    // stay under one of the two names, never under neither.
    const std::string After =
        ReadHostFile(Settings("Billing")) +
        ReadHostFile(HostPath(std::string(Projects) + "\\Billing\\Renamed.velmrn"));
    // The two contents are joined, so settings left under both names would come out doubled and
    // lost ones would come out empty; either differs from Before.
    EXPECT_EQ(After, Before);
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}

TEST_F(FaultInjectionTest, AMissingServiceIsReportedAndTheSessionGoesOn) {
  const char* const Cases[] = {"IOTAServices", "INTAServices", "IOTAModuleServices",
                               "IOTAPackageServices", "IOTAAboutBoxServices"};
  for (const char* Service : Cases) {
    SCOPED_TRACE(Service);
    // The first service runs on the machine from SetUp; each later one gets its own, so no case
    // sees what the one before it left in the registry.
    if (Service != Cases[0]) FreshMachine();
    SetFaults(Root, {std::string("MissingServices=") + Service});
    TProgramResult Run = RunScript(
        "open Demo.groupproj\nactivate Billing\\Billing.dproj\nclose "
        "Demo.groupproj\nknown\nquit\n");
    EXPECT_FALSE(Crashed(Run)) << Run.Err;
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    // Every one of them is needed while the add-in registers: the IDE shows why
    // it could not, and goes on without it.
    EXPECT_NE(Run.Err, "");
    // The first newline is also the last character, so exactly one line was reported. An empty Err
    // would pass here too, since npos equals size() - 1 for size 0; the check above rules that
    // out.
    EXPECT_EQ(Run.Err.find('\n'), Run.Err.size() - 1) << Run.Err;
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}

TEST_F(FaultInjectionTest, AnUnreadableSettingsFileIsShownAndTheNextSwitchUndoesTheProjectBefore) {
  // Only Billing's file is affected, so Inventory is applied normally before the failing switch
  // and Tools is opened after it.
  SetFaults(Root, {"UnreadableFiles=Billing.velmrn"});
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\nopen Billing\\Billing.dproj\nopen Tools\\Tools.dproj\n"
      "packages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Err, HasSubstr("EFOpenError: Cannot open file \"" + std::string(Projects) +
                                 "\\Billing\\Billing.velmrn\"."));
  // Billing could not be applied, so leaving it still undoes Inventory.
  const std::string Tools = OutputOf(Run.Out, "open Tools\\Tools.dproj");
  // Grid3 has to return before Export3, which depends on it: the reverse of the order in which
  // Inventory's switch unloaded them.
  EXPECT_TRUE(AppearsInOrder(
      Tools, {"unload " + Grid4 + ": ok", "load " + Grid3 + ": ok", "load " + Export3 + ": ok"}));
  const std::string Listed = OutputOf(Run.Out, "packages");
  EXPECT_THAT(Listed, Not(HasSubstr(Grid4)));
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}

TEST_F(FaultInjectionTest, AnUnwritableSettingsFileKeepsWhatItHeld) {
  SetFaults(Root, {"UnwritableFiles=*.velmrn"});
  // Taken before the session, so that the check after it shows the refused save neither emptied
  // nor shortened the file.
  const std::string Before = ReadHostFile(Settings("Inventory"));
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\n"
      "invoke \"Package Velmoran\"\n"
      "set Forbidden +dclTesseraGridExport*\n"
      "ok\n"
      "close Inventory\\Inventory.dproj\n"
      "packages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Err, HasSubstr("EFCreateError: Cannot create file \"" + std::string(Projects) +
                                 "\\Inventory\\Inventory.velmrn\"."));
  EXPECT_EQ(ReadHostFile(Settings("Inventory")), Before);
  // The close after the failed save still undoes the project.
  const std::string Listed = OutputOf(Run.Out, "packages");
  EXPECT_THAT(SplitLines(Listed), Contains(Grid3));
  EXPECT_THAT(Listed, Not(HasSubstr(Grid4)));
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}

TEST_F(FaultInjectionTest, AReadOnlyKnownPackagesKeyLosesNothing) {
  SetFaults(Root, {"KnownPackagesReadOnly=1"});
  TProgramResult Run = RunScript("open Demo.groupproj\nactivate Billing\\Billing.dproj\nquit\n");
  EXPECT_FALSE(Crashed(Run)) << Run.Err;
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Err, HasSubstr("ERegistryException: "));
  // Compared without Designated, unlike in the other tests: spelling and order must be unchanged
  // too, which a package written back under its expanded name would break.
  EXPECT_EQ(KnownPackagesOnDisk(), InitialKnownPackages());
}

TEST_F(FaultInjectionTest, AKnownPackagesKeyGoneDuringTheSessionEndsItCleanly) {
  SetFaults(Root, {"KnownPackagesMissing=1"});
  TProgramResult Run = RunScript(
      "open Demo.groupproj\nactivate Billing\\Billing.dproj\nactivate Inventory\\Inventory.dproj\n"
      "quit\n");
  EXPECT_FALSE(Crashed(Run)) << Run.Err;
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  // What the add-in had unloaded for the active project is written back.
  const auto Known = Designated(KnownPackagesOnDisk());
  // Inventory is active again when the session quits, and its switch is what unloads these two.
  // Only their presence is checked, not the whole key.
  for (const std::string& Package : {Grid3, Export3}) {
    std::string Upper = Package;
    // Designated has put the names into upper case, so the wanted name needs the same treatment
    // before comparing.
    for (char& C : Upper) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    bool Found = false;
    for (const auto& [Name, Data] : Known) Found = Found || Name == Upper;
    EXPECT_TRUE(Found) << Package;
  }
}

TEST_F(FaultInjectionTest, AFaultSettingTheIDEDoesNotKnowStopsTheStart) {
  // One line for each kind of mistake: an unknown fault, a value that is not accepted, an unknown
  // service and an unclosed bracket in a mask.
  const char* const Cases[] = {"NoSuchFault=1", "KnownPackagesReadOnly=yes",
                               "MissingServices=IOTANoServices", "LoadFails=[x"};
  for (const char* Line : Cases) {
    SCOPED_TRACE(Line);
    // No fresh machine is needed here: SetFaults replaces the previous case's section, and the
    // program is expected to stop before a session begins.
    SetFaults(Root, {Line});
    TProgramResult Run = RunScript("quit\n");
    // Together with the next check this wants an orderly error exit, neither success nor a crash.
    EXPECT_NE(Run.Status, 0);
    EXPECT_FALSE(Crashed(Run)) << Run.Err;
    EXPECT_THAT(Run.Err, HasSubstr("ide.ini("));
  }
}

TEST_F(FaultInjectionTest, KillAtCallEndsTheIDEAtThatCallAsAKillDoes) {
  struct TCase {
    const char* Fault;
    int Status;
    bool Prompted;  // the session got past the start
  };
  for (const TCase& Case :
       {TCase{"KillAtCall=1", 128 + 9, false}, TCase{"KillAtCall=100000", 0, true}}) {
    SCOPED_TRACE(Case.Fault);
    FreshMachine();
    SetFaults(Root, {Case.Fault});
    const TProgramResult Run = RunScript("open Demo.groupproj\nquit\n");
    EXPECT_EQ(Run.Status, Case.Status) << Run.Out << Run.Err;
    EXPECT_EQ(Run.Out.find("velmoran> open") != std::string::npos, Case.Prompted) << Run.Out;
    // Nothing of the shut-down ran: the add-in never took its notifier back.
    EXPECT_EQ(Run.Out.find("notifier remove IDE") != std::string::npos, Case.Prompted) << Run.Out;
  }
}
