// Sessions on the demo machine in which a user could lose what they have: an
// IDE killed in the middle of its work, a settings file that cannot be read,
// a renamed project, names the code page cannot hold, an uninstall after a
// project was left, and the values the write-back must find at shutdown.
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DemoMachineFixture.h"
#include "FaultSettings.h"

namespace {

const std::string AddinFile = std::string(Bpl) + "\\PackageVelmoran.bpl";

}  // namespace

class LosslessSessionTest : public DemoMachineTest {
 protected:
  std::string Settings(const std::string& Project) const {
    return HostPath(std::string(Projects) + "\\" + Project + ".velmrn");
  }
};

TEST_F(LosslessSessionTest, AnIDEKilledWhileAProjectIsActiveGetsKnownPackagesBackAtTheNextStart) {
  const TProgramResult Killed =
      RunUntilKilled({"--root", Root}, "open Demo.groupproj\nprojects\n", "velmoran> projects\n");
  ASSERT_EQ(Killed.Status, KilledStatus) << Killed.Out;
  ASSERT_NE(Killed.Out.find("load " + Grid4 + ": ok"), std::string::npos) << Killed.Out;

  TProgramResult Next = RunScript("packages\nquit\n");
  ASSERT_EQ(Next.Status, 0) << Next.Err;
  // Known Packages still names Tessera Grid 4, which the killed session loaded
  // for a project, and no longer Tessera Grid 3, which it took out: the add-in
  // puts both right before any project is applied, and says so; the start-up
  // then does not try the value the add-in took away.
  EXPECT_TRUE(AppearsInOrder(
      Next.Out, {"registry delete Software\\Embarcadero\\BDS\\18.0\\Known Packages: " + Grid4,
                 "load " + Grid3 + ": ok", "load " + Export3 + ": ok",
                 "Known Packages repaired after a session that did not end in order: restored " +
                     Grid3 + ", " + Export3 + "; taken out (loaded for a project only) " + Grid4,
                 "velmoran> packages"}));
  // Said once, in the IDE's Messages view.
  EXPECT_EQ(Next.Err,
            "[Messages] Known Packages repaired after a session that did not end in "
            "order: restored " +
                Grid3 + ", " + Export3 + "; taken out (loaded for a project only) " + Grid4 +
                ".\n");
  const std::string Listed = OutputOf(Next.Out, "packages");
  EXPECT_NE(Listed.find(Grid3 + "\n"), std::string::npos) << Listed;
  EXPECT_NE(Listed.find(Export3 + "\n"), std::string::npos) << Listed;
  EXPECT_EQ(Listed.find(Grid4), std::string::npos) << Listed;
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));

  // Repaired once: the session after that has nothing to repair.
  TProgramResult Third = RunScript("quit\n");
  EXPECT_EQ(Third.Out.find("repaired"), std::string::npos) << Third.Out;
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}

// A quiet session still tells what the repair did, and the note of it goes
// with the next orderly end.
TEST_F(LosslessSessionTest, TheRepairIsSaidInEveryModeAndItsNoteGoesAtTheNextOrderlyEnd) {
  ASSERT_EQ(
      RunUntilKilled({"--root", Root}, "open Demo.groupproj\nprojects\n", "velmoran> projects\n")
          .Status,
      KilledStatus);
  TProgramResult Next = RunScript("quit\n", {"--quiet"});
  ASSERT_EQ(Next.Status, 0) << Next.Err;
  EXPECT_NE(Next.Err.find("[Messages] Known Packages repaired after a session that did not end in "
                          "order: restored " +
                          Grid3),
            std::string::npos)
      << Next.Err;
  EXPECT_EQ(Next.Out.find("repaired"), std::string::npos) << Next.Out;
  EXPECT_EQ(ReadHostFile(Root + "/HKCU.reg").find("Last repair"), std::string::npos);
}

TEST_F(LosslessSessionTest, TheDialogNeverShowsOrSavesAnotherProjectsSettings) {
  const std::string Inventory = ReadHostFile(Settings("Inventory\\Inventory"));
  // A settings file the IDE may not read, and a folder of that name.
  struct TCase {
    const char* What;
    bool Folder;
  };
  for (const TCase& Case : {TCase{"unreadable", false}, TCase{"a folder", true}}) {
    SCOPED_TRACE(Case.What);
    const std::string Billing = Settings("Billing\\Billing");
    std::filesystem::remove_all(Billing);
    if (Case.Folder) {
      std::filesystem::create_directories(Billing);
      SetFaults(Root, {});
    } else {
      WriteHostFile(Billing, SettingsText({}, {"+dclTesseraGridExport3*"}));
      SetFaults(Root, {"UnreadableFiles=Billing.velmrn"});
    }
    TProgramResult Run = RunScript(
        "open Inventory\\Inventory.dproj\nopen Billing\\Billing.dproj\n"
        "invoke \"Package Velmoran\"\nset Required C:\\Elsewhere\\dclOther150.bpl\nok\nquit\n");
    // Said at the switch and again instead of the dialog.
    const std::string Error =
        "Cannot open file \"" + std::string(Projects) + "\\Billing\\Billing.velmrn\"";
    const size_t First = Run.Err.find(Error);
    ASSERT_NE(First, std::string::npos) << Run.Err;
    EXPECT_NE(Run.Err.find(Error, First + 1), std::string::npos) << Run.Err;
    EXPECT_EQ(Run.Out.find("dialog \"Package Velmoran\""), std::string::npos);
    EXPECT_EQ(ReadHostFile(Settings("Inventory\\Inventory")), Inventory);
  }
}

TEST_F(LosslessSessionTest, AfterARenameTheDialogSavesTheRenamedProjectsFile) {
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\n"
      "save-as Inventory\\Inventory.dproj Inventory\\Inv2.dproj\n"
      "invoke \"Package Velmoran\"\nset Forbidden +dclTesseraGrid3*|+dclTesseraReports*\nok\n"
      "quit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_FALSE(std::filesystem::exists(Settings("Inventory\\Inventory")));
  const std::string Renamed = ReadHostFile(Settings("Inventory\\Inv2"));
  EXPECT_NE(Renamed.find("[Forbidden]\r\n+dclTesseraGrid3*\r\n+dclTesseraReports*\r\n"),
            std::string::npos)
      << Renamed;
}

// The project left under its new name is left all the same: what it loaded
// goes, what it unloaded comes back, at its close and not only at the next
// switch or quit.
TEST_F(LosslessSessionTest, ClosingARenamedProjectUndoesIt) {
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\n"
      "save-as Inventory\\Inventory.dproj Inventory\\Inv2.dproj\n"
      "close Inventory\\Inv2.dproj\npackages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(AppearsInOrder(OutputOf(Run.Out, "close Inventory\\Inv2.dproj"),
                             {"unload " + Grid4 + ": ok", "load " + Grid3 + ": ok"}));
  const std::string Listed = OutputOf(Run.Out, "packages");
  EXPECT_EQ(Listed.find(Grid4), std::string::npos) << Listed;
  EXPECT_NE(Listed.find(Export3 + "\n"), std::string::npos) << Listed;
}

TEST_F(LosslessSessionTest, NamesTheCodePageCannotHoldSurviveTheDialog) {
  const std::string Name =
      "Bpl\\dcl\xC5\x81\xC3\xB3"
      "d\xC5\xBA_\xD0\x96.bpl";
  TProgramResult Run =
      RunScript("open Tools\\Tools.dproj\ninvoke \"Package Velmoran\"\nset Required \"" + Name +
                "\"\nok\ninvoke \"Package Velmoran\"\nshow\ncancel\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(ReadHostFile(Settings("Tools\\Tools")), "\xEF\xBB\xBF" + SettingsText({Name}, {}));
  EXPECT_NE(Run.Out.find("    \"" + Name + "\"\n"), std::string::npos) << Run.Out;
}

TEST_F(LosslessSessionTest, APackageUninstalledAfterTheProjectWasLeftStaysUninstalled) {
  TProgramResult Run =
      RunScript("open Inventory\\Inventory.dproj\nclose Inventory\\Inventory.dproj\nunload " +
                Export3 + "\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  auto Expected = InitialKnownPackages();
  std::erase_if(Expected, [](const auto& Value) { return Value.first == Export3; });
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(Expected));
}

// The add-in loaded while a project is active already applies it without the
// project becoming active through it, so nothing undoes the project before
// the write-back at shutdown: that write-back alone must set Known Packages
// right.
class WriteBackTest : public LosslessSessionTest {
 protected:
  // A design package described at File (a C: path), with Description.
  void AddPackage(const std::string& File, const std::string& Name,
                  const std::string& Description) {
    WriteHostFile(HostPath(File), "[Package]\nName=" + Name + "\nDescription=" + Description +
                                      "\nRunOnly=0\nIDE=0\nRequires=rtl150.bpl,designide150.bpl\n");
  }
  // Tools with these settings, active when the add-in comes in; then quit.
  TProgramResult ToolsActiveWhenTheAddinLoads(const std::vector<std::string>& Required,
                                              const std::vector<std::string>& Forbidden) {
    WriteHostFile(Settings("Tools\\Tools"), SettingsText(Required, Forbidden));
    return RunScript("unload " + AddinFile + "\nopen Tools\\Tools.dproj\nload " + AddinFile +
                     "\nquit\n");
  }
};

TEST_F(WriteBackTest, APackageWithAnEmptyDescriptionIsWrittenBack) {
  const std::string Blank = "C:\\Components\\Blank\\dclBlank150.bpl";
  AddPackage(Blank, "dclBlank", "");
  ASSERT_EQ(RunScript("load " + Blank + "\nquit\n").Status, 0);
  const auto Expected = KnownPackagesOnDisk();
  ASSERT_EQ(Expected.back(), std::make_pair(Blank, std::string()));

  TProgramResult Run = ToolsActiveWhenTheAddinLoads({}, {"+dclBlank150.bpl"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  ASSERT_NE(OutputOf(Run.Out, "load " + AddinFile).find("unload " + Blank + ": ok"),
            std::string::npos);
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(Expected));
}

TEST_F(WriteBackTest, APackageABareRequiredNameLoadedIsTakenOutAgain) {
  const std::string Extra =
      "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\dclExtra150.bpl";
  AddPackage(Extra, "dclExtra", "Extra Components");
  TProgramResult Run = ToolsActiveWhenTheAddinLoads({"+dclExtra150.bpl"}, {});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  ASSERT_NE(OutputOf(Run.Out, "load " + AddinFile).find("load " + Extra + ": ok"),
            std::string::npos);
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}

// An IDE that refuses a notifier returns an index no registration ever has;
// the add-in takes back only what it was given, and never another module's
// registration under that index.
TEST_F(LosslessSessionTest, ARefusedNotifierIsNeverTakenBack) {
  struct TCase {
    const char* Mask;
    const char* NeverRemoved;
  };
  for (const TCase& Case :
       {TCase{"IDE", "notifier remove IDE"}, TCase{"*.dproj", "notifier remove C:\\"}}) {
    SCOPED_TRACE(Case.Mask);
    SetFaults(Root, {std::string("AddNotifierFails=") + Case.Mask});
    TProgramResult Run = RunScript("open Demo.groupproj\nclose Demo.groupproj\nquit\n");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_NE(Run.Out.find(" #-1 (injected fault: not registered)"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Out.find(Case.NeverRemoved), std::string::npos) << Run.Out;
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}
