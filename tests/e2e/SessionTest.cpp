// Sessions of velmoran-ide on the demo machine, run from scripts and from
// piped input, judged by what a user sees and what is left on disk.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "DemoMachineFixture.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The sessions share one machine directory, with no fresh setup between them, so each starts from
// the HKCU.reg the one before it left. A package that one case fails to put back also shows up in
// the cases after it, and the first failing trace is the one to look at.
TEST_F(DemoMachineTest, QuitLeavesKnownPackagesAsTheyWereBeforeTheSession) {
  struct TCase {
    const char* What;
    const char* Script;
  };
  // Each leaves a different project active at shutdown: one that unloaded
  // installed packages, one that loaded a package of its own, none at all.
  const TCase Cases[] = {
      {"Inventory active", "open Demo.groupproj\nquit\n"},
      {"Billing active", "open Billing\\Billing.dproj\nquit\n"},
      {"input ends without quit", "open Demo.groupproj\nactivate Billing\\Billing.dproj\n"},
      {"active project closed",
       "open Inventory\\Inventory.dproj\nclose Inventory\\Inventory.dproj\n"
       "quit\n"},
      {"restart in between", "open Demo.groupproj\nrestart\nopen Billing\\Billing.dproj\nquit\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TProgramResult Run = RunScript(Case.Script);
    // Both checks are needed: a project switch that goes wrong writes to standard error and can
    // still leave the status at 0, as the broken settings test below shows.
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
  // Left as regedit exports it, so that it can be imported on Windows.
  const std::string Reg = ReadHostFile(Root + "/HKCU.reg");
  const std::string Header = "Windows Registry Editor Version 5.00\r\n";
  // The expected start of the file is the UTF-16 little-endian mark FF FE, then each header
  // character followed by a zero byte, so that W becomes 57 00. Widening by hand like this works
  // because the header is plain ASCII. Its 38 characters give 2 + 76 = 78 bytes.
  std::string Utf16 = "\xFF\xFE";
  for (char C : Header) {
    Utf16 += C;
    Utf16 += '\0';
  }
  // Only the first 78 bytes are compared, since the keys that follow differ from session to
  // session. A file shorter than that compares as unequal, so an empty or cut-off one fails here
  // too.
  EXPECT_EQ(Reg.compare(0, Utf16.size(), Utf16), 0);
}

// The edit is judged in two places: the bytes of the .velmrn file, and the packages that move when
// Tools becomes active again. Scratch exists only to take the active place, because activating
// Tools has to be a real switch for its settings to be applied.
TEST_F(DemoMachineTest, SettingsEditedInTheDialogAreSavedAndUsedAtTheNextSwitch) {
  WriteHostFile(HostPath(std::string(Projects) + "\\Scratch\\Scratch.dproj"), "<Project/>\r\n");
  TProgramResult Run = RunScript(
      "open Tools\\Tools.dproj\n"
      "invoke \"Package Velmoran\"\n"
      "set Required 'C:\\Components\\Tessera Reports\\Bpl\\dclTesseraReports3_150.bpl'\n"
      "set Forbidden +dclTesseraGridExport*\n"
      "ok\n"
      "add Scratch\\Scratch.dproj\n"
      "activate Tools\\Tools.dproj\n"
      "packages\n"
      // A cancelled edit changes nothing, on disk or at the next switch.
      "invoke \"Package Velmoran\"\n"
      "set Forbidden +dclTesseraGrid3*\n"
      "cancel\n"
      "activate Scratch\\Scratch.dproj\n"
      "activate Tools\\Tools.dproj\n"
      "quit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  // The whole file is compared, so the empty DefaultPath, the blank line that ends each section
  // and the CR LF line ends are all part of what must stay the same.
  EXPECT_EQ(ReadHostFile(HostPath(std::string(Projects) + "\\Tools\\Tools.velmrn")),
            "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n" + Reports +
                "\r\n\r\n[Forbidden]\r\n+dclTesseraGridExport*\r\n\r\n");

  // The script activates Tools twice. This takes the output of the first time, after the edit that
  // was kept; the 2 passed further down takes the second, after the cancelled one.
  const std::string Switch = OutputOf(Run.Out, "activate Tools\\Tools.dproj");
  EXPECT_TRUE(AppearsInOrder(Switch, {"unload " + Export3 + ": ok", "load " + Reports + ": ok"}));
  const std::string Listed = OutputOf(Run.Out, "packages");
  // Splitting first makes Contains ask for a whole line equal to the path, where a substring
  // search would also be satisfied by the path inside a longer line.
  EXPECT_THAT(SplitLines(Listed), Contains(Reports));
  EXPECT_THAT(SplitLines(Listed), Not(Contains(Export3)));
  EXPECT_THAT(SplitLines(Listed), Contains(Grid3));

  // After the cancelled edit the saved mask +dclTesseraGridExport* must still be the one in force,
  // so the export package is unloaded again. Had +dclTesseraGrid3* slipped through, it would match
  // dclTesseraGrid3_150.bpl and the grid package would be unloaded as well.
  const std::string Again = OutputOf(Run.Out, "activate Tools\\Tools.dproj", 2);
  EXPECT_TRUE(AppearsInOrder(Again, {"unload " + Export3 + ": ok"}));
  EXPECT_THAT(Again, Not(HasSubstr("unload " + Grid3)));
}

// Inventory is opened first so that there are package changes to undo. The broken project then
// becomes active and fails to read its settings, and adding Scratch must still bring the packages
// back to where they stood before Inventory.
TEST_F(DemoMachineTest, BrokenSettingsFileIsShownAndThePreviousProjectIsStillUndone) {
  struct TCase {
    const char* What;
    const char* ErrorClass;
    bool AsDirectory;  // a settings "file" that is a directory cannot be read
    const char* Text;
  };
  const TCase Cases[] = {
      {"unclosed wildcard set", "EMaskException", false,
       "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n\r\n[Forbidden]\r\n+dcl[Tessera\r\n\r\n"},
      {"unreadable settings file", "EFOpenError", true, ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Google Test has already set up the machine for the first case; later ones rebuild it here,
    // because the first leaves a regular file at the path where the second must create a
    // directory. The address comparison relies on Case being a reference into Cases; a copy would
    // never equal the first element. The framework's own TearDown then pairs with the last SetUp.
    if (&Case != &Cases[0]) {
      TearDown();
      SetUp();
    }
    const std::string Broken = HostPath(std::string(Projects) + "\\Broken\\Broken.velmrn");
    WriteHostFile(HostPath(std::string(Projects) + "\\Broken\\Broken.dproj"), "<Project/>\r\n");
    WriteHostFile(HostPath(std::string(Projects) + "\\Scratch\\Scratch.dproj"), "<Project/>\r\n");
    if (Case.AsDirectory) {
      std::filesystem::create_directories(Broken);
    } else {
      WriteHostFile(Broken, Case.Text);
    }
    TProgramResult Run = RunScript(
        "open Inventory\\Inventory.dproj\n"
        "add Broken\\Broken.dproj\n"
        "projects\n"
        "add Scratch\\Scratch.dproj\n"
        "packages\n"
        "quit\n");
    // An error raised while settings are read is reported on standard error but does not count as
    // a script command that failed, so the script runs to its end and the status stays 0.
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_THAT(Run.Err, HasSubstr(Case.ErrorClass));
    // The session went on after the error ...
    EXPECT_THAT(OutputOf(Run.Out, "projects"),
                HasSubstr("* " + std::string(Projects) + "\\Broken\\Broken.dproj"))
        << Run.Out;
    // ... and leaving the broken project still undid what Inventory had done.
    const std::string Leave = OutputOf(Run.Out, "add Scratch\\Scratch.dproj");
    // The order matters: the export package requires the Grid 3 package, so Grid 3 has to be
    // loaded before it.
    EXPECT_TRUE(AppearsInOrder(
        Leave, {"unload " + Grid4 + ": ok", "load " + Grid3 + ": ok", "load " + Export3 + ": ok"}));
    const std::string Listed = OutputOf(Run.Out, "packages");
    EXPECT_THAT(SplitLines(Listed), Contains(Export3));
    EXPECT_THAT(SplitLines(Listed), Not(Contains(Grid4)));
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}

// Each case opens the group, which makes Inventory active with its package changes in place, and
// then fails on purpose. The checks after the run cover three things: the message with its line
// number, the stop at that line, and a shutdown that leaves the registry and the settings file as
// they were.
TEST_F(DemoMachineTest, ScriptCommandThatCannotBeCarriedOutEndsWithStatus1AfterCleanShutdown) {
  struct TCase {
    const char* Lines;  // after line 1, which opens the group
    int FailingLine;
    const char* Says;  // part of the message on standard error
  };
  const TCase Cases[] = {
      {"frobnicate", 2, "Unknown session command \"frobnicate\""},
      {"activate Nowhere\\None.dproj", 2, "None.dproj"},
      {"open", 2, "usage: open PATH"},
      {"load C:\\Nowhere\\missing.bpl", 2, "Can't load package"},
      {"unload rtl150.bpl", 2, "refused to unload rtl150.bpl"},
      {"invoke \"No Such Command\"", 2, "No Such Command"},
      {"packages -x", 2, "usage: packages [-l]"},
      {"open 'unclosed", 2, "Unclosed single quote"},
      // A path with blanks typed bare is shown as it should have been typed.
      {"open Kunden Verwaltung\\KundenVerwaltung.dproj", 2,
       "usage: open PATH. A path that holds blanks goes in double quotes: open \"Kunden "
       "Verwaltung\\KundenVerwaltung.dproj\""},
      {"activte Billing\\Billing.dproj", 2,
       "Unknown session command \"activte\"; did you mean activate? Type help for the list."},
      {"invoke \"Package Velmoran\"\nset Requird x.bpl", 3,
       "The dialog has no box named \"Requird\"; did you mean Required?"},
      // quit inside the dialog says how to end the dialog first.
      {"invoke \"Package Velmoran\"\nquit", 3,
       "\"quit\" is a command of the session; the dialog \"Package Velmoran\" is still up: end "
       "it first with ok (keeps the edits) or cancel (drops them)."},
      // A dialog line that cannot be carried out ends the script too; the
      // dialog is shut as by its close box, so nothing typed before is saved.
      {"invoke \"Package Velmoran\"\nset Required +x.bpl\nset Nothing x\nok", 4, "Nothing"},
      {"invoke \"Package Velmoran\"\nset Required +x.bpl", 3, "Input ended while the dialog"},
  };
  const std::string Settings = HostPath(std::string(Projects) + "\\Inventory\\Inventory.velmrn");
  const std::string SettingsBefore = ReadHostFile(Settings);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Lines);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The case
    // it picks must have nothing after its last line: packages would be read as a dialog line and
    // fail with another message before the input could end.
    const bool EndsInDialog = std::string(Case.Says).rfind("Input ended", 0) == 0;
    TProgramResult Run = RunScript("open Demo.groupproj\n" + std::string(Case.Lines) +
                                   (EndsInDialog ? "\n" : "\npackages\nquit\n"));
    EXPECT_EQ(Run.Status, 1);
    EXPECT_THAT(Run.Err, HasSubstr("session.txt:" + std::to_string(Case.FailingLine) + ": "));
    EXPECT_THAT(Run.Err, HasSubstr(Case.Says));
    // The script stops at the failing line, and the IDE shuts down as by quit:
    // Inventory's changes are undone, Known Packages is whole.
    EXPECT_THAT(Run.Out, Not(HasSubstr("velmoran> packages\n")));
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
    // This matters most for the cases that type set Required before they fail. One of them still
    // has an ok after the failing line, which would write the file if the script went on.
    EXPECT_EQ(ReadHostFile(Settings), SettingsBefore);
  }
}

// The settings file must be moved and not copied: it has to exist under the new name and be gone
// under the old one. The script has no quit, so the end of the input closes the session.
TEST_F(DemoMachineTest, SaveAsTakesTheSettingsFileAlong) {
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\n"
      "save-as Inventory\\Inventory.dproj Inventory\\Stock.dproj\n"
      "projects\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const std::string Dir = std::string(Projects) + "\\Inventory\\";
  EXPECT_TRUE(std::filesystem::exists(HostPath(Dir + "Stock.dproj")));
  EXPECT_TRUE(std::filesystem::exists(HostPath(Dir + "Stock.velmrn")));
  EXPECT_FALSE(std::filesystem::exists(HostPath(Dir + "Inventory.velmrn")));
  EXPECT_THAT(OutputOf(Run.Out, "projects"), HasSubstr("* " + Dir + "Stock.dproj")) << Run.Out;
}

TEST_F(DemoMachineTest, PipedInputRunsLikeAScript) {
  TProgramResult Run = RunProgram({"--root", Root}, "packages\nknown\n");
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(
      AppearsInOrder(Run.Out, {"velmoran> packages\n", "\\bin\\rtl150.bpl\n", "velmoran> known\n",
                               Grid3 + "=Tessera Grid 3 Components\n"}));

  TProgramResult Failing = RunProgram({"--root", Root}, "packages\nfrobnicate\nknown\n");
  EXPECT_EQ(Failing.Status, 1);
  EXPECT_THAT(Failing.Err, HasSubstr("line 2: "));
  EXPECT_THAT(Failing.Out, Not(HasSubstr("velmoran> known")));
}

TEST_F(DemoMachineTest, ScriptSavedOnWindowsIsReadLikeAnyOther) {
  // A byte-order mark and CR LF line ends, as Notepad saves a file.
  TProgramResult Run = RunScript(
      "\xEF\xBB\xBFopen Inventory\\Inventory.dproj\r\n# a comment\r\nprojects\r\n\r\nquit\r\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  const std::string Open = OutputOf(Run.Out, "open Inventory\\Inventory.dproj");
  EXPECT_THAT(Open, HasSubstr("dclTesseraGrid4_150.bpl: ok\n")) << Run.Out;
  // The comment line is echoed without a prompt and so ends up at the tail of what open printed.
  // The 13 characters are the newline before it, the 11 of the comment and the newline after it; a
  // carriage return left on the line would break the match.
  EXPECT_EQ(Open.substr(Open.size() - 13), "\n# a comment\n") << Run.Out;
  // The second newline is the blank line of the script, echoed like the comment above, which is
  // why the listing seems to end with an empty line.
  EXPECT_EQ(OutputOf(Run.Out, "projects"),
            "* " + std::string(Projects) + "\\Inventory\\Inventory.dproj\n\n");
}

// The same script runs twice on one machine, first with the trace and then without. With --quiet
// the output of open is empty, while the listing of packages must hold the same lines.
TEST_F(DemoMachineTest, QuietLeavesOutTheTraceButNotTheListings) {
  const std::string Script = "open Demo.groupproj\npackages\nquit\n";
  TProgramResult Loud = RunScript(Script);
  TProgramResult Quiet = RunScript(Script, {"--quiet"});
  ASSERT_EQ(Loud.Status, 0) << Loud.Err;
  ASSERT_EQ(Quiet.Status, 0) << Quiet.Err;
  EXPECT_THAT(OutputOf(Loud.Out, "open Demo.groupproj"), HasSubstr("unload " + Export3 + ": ok"))
      << Loud.Out;
  EXPECT_EQ(OutputOf(Quiet.Out, "open Demo.groupproj"), "");
  EXPECT_THAT(Quiet.Out, Not(HasSubstr("  unload ")));
  // The same packages, though the first session changed the order in which
  // Known Packages lists them, and so the order of loading at start.
  auto Lines = [](const std::string& Text) {
    // Collects the lines that end in a newline and sorts them: "b\na\n" gives b from position 0
    // and a from position 2, then the sorted pair a, b. Duplicates are kept, so two equal results
    // also agree in how often each line occurs.
    std::vector<std::string> Result;
    for (size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos;
         Start = End + 1) {
      Result.push_back(Text.substr(Start, End - Start));
    }
    std::sort(Result.begin(), Result.end());
    return Result;
  };
  EXPECT_EQ(Lines(OutputOf(Quiet.Out, "packages")), Lines(OutputOf(Loud.Out, "packages")));
}

// Quiet keeps the story off the screen, never a failure: a Required package
// that is missing, one whose requirement is missing, a package the IDE
// refuses to unload.
TEST_F(DemoMachineTest, QuietStillSaysWhatFailedOnStandardError) {
  const std::string Tools = std::string(Projects) + "\\Tools\\Tools";
  WriteHostFile(
      HostPath("C:\\Lib\\dclOrphan150.bpl"),
      "[Package]\nName=dclOrphan\nDescription=Orphan\nRequires=rtl150.bpl,OrphanR150.bpl\n");
  WriteHostFile(HostPath(Tools + ".velmrn"),
                "[Required]\r\nC:\\Nowhere\\dclMissing150.bpl\r\nC:\\Lib\\dclOrphan150.bpl\r\n");
  TProgramResult Run = RunScript("open Tools\\Tools.dproj\nquit\n", {"--quiet"});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Err,
              HasSubstr("  load C:\\Nowhere\\dclMissing150.bpl: failed: Can't load package"));
  EXPECT_THAT(Run.Err, HasSubstr("  load C:\\Lib\\dclOrphan150.bpl: failed: Can't load package"));
  EXPECT_THAT(Run.Err, HasSubstr("OrphanR150.bpl"));
  // What went well stays off the screen.
  EXPECT_THAT(Run.Out + Run.Err, Not(HasSubstr(": ok")));
  EXPECT_THAT(Run.Out, Not(HasSubstr("  load ")));
}

// A Required package whose load failed was never the add-in's: leaving the
// project does not try to unload it, and once the user has installed it
// after all, it stays installed.
TEST_F(DemoMachineTest, ARequiredPackageThatFailedToLoadIsTheUsersOnceTheyInstallIt) {
  WriteHostFile(
      HostPath("C:\\Lib\\dclOrphan150.bpl"),
      "[Package]\nName=dclOrphan\nDescription=Orphan\nRequires=rtl150.bpl,OrphanR150.bpl\n");
  WriteHostFile(
      HostPath("C:\\Lib\\Rt\\OrphanR150.bpl"),
      "[Package]\nName=OrphanR\nDescription=Orphan runtime\nRunOnly=1\nRequires=rtl150.bpl\n");
  WriteHostFile(HostPath(std::string(Projects) + "\\Tools\\Tools.velmrn"),
                "[Required]\r\nC:\\Lib\\dclOrphan150.bpl\r\n");
  TProgramResult Run = RunScript(
      "open Tools\\Tools.dproj\nenv PATH=C:\\Lib\\Rt;C:\\Windows\\System32\n"
      "load C:\\Lib\\dclOrphan150.bpl\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(OutputOf(Run.Out, "open Tools\\Tools.dproj"),
              HasSubstr("load C:\\Lib\\dclOrphan150.bpl: failed"));
  EXPECT_THAT(OutputOf(Run.Out, "quit"), Not(HasSubstr("dclOrphan150.bpl")));
  EXPECT_THAT(KnownPackagesOnDisk(),
              Contains(std::pair<std::string, std::string>("C:\\Lib\\dclOrphan150.bpl", "Orphan")));
}

// The add-in's record for a killed session is hundreds of characters of file
// names: the trace says what it holds, counted, and --trace full all of it.
TEST_F(DemoMachineTest, TheAddinsRecordIsOneCountedLineUnlessTheFullTraceIsAskedFor) {
  const std::string Key = "  registry write Software\\Embarcadero\\BDS\\18.0\\PackageVelmoran: ";
  TProgramResult Short = RunScript("open Inventory\\Inventory.dproj\nquit\n");
  ASSERT_EQ(Short.Status, 0) << Short.Err;
  EXPECT_TRUE(
      AppearsInOrder(Short.Out, {Key + "Pending write-back (2 restore)\n",
                                 Key + "Pending write-back (2 restore, 1 loaded, 1 known)\n",
                                 Key + "Pending write-back (2 restore, 1 loaded)\n"}));
  TProgramResult Full = RunScript("open Inventory\\Inventory.dproj\nquit\n", {"--trace", "full"});
  ASSERT_EQ(Full.Status, 0) << Full.Err;
  EXPECT_THAT(Full.Out, HasSubstr(Key + "Pending write-back=\"PackageVelmoran 1\",\"restore|" +
                                  Grid3 + "|Tessera Grid 3 Components\""));
  TProgramResult Wrong = RunScript("quit\n", {"--trace", "long"});
  EXPECT_EQ(Wrong.Status, 2);
}

TEST_F(DemoMachineTest, ListingsShowTheIDEState) {
  // menu runs before and after the group is opened, to show the entry in both states. The single
  // quotes hold the env assignment together across its blanks and semicolon, and the later query
  // shows that $(BDS) in it was not expanded.
  TProgramResult Run = RunScript(
      "menu\n"
      "open Demo.groupproj\n"
      "menu\n"
      "projects\n"
      "packages -l\n"
      "env BDSBIN\n"
      "env 'VELMORAN_X=$(BDS) stays; literal'\n"
      "env VELMORAN_X\n"
      "env VELMORAN_UNSET\n"
      "splash\n"
      "about\n");
  // Standard error is not expected to be empty here: asking for a variable that is not set puts a
  // message there and leaves the status at 0.
  ASSERT_EQ(Run.Status, 0) << Run.Err;

  // The command stands just above the options entry, disabled until a
  // project is active.
  EXPECT_TRUE(AppearsInOrder(OutputOf(Run.Out, "menu", 1),
                             {"[ ] Package Velmoran", "(ProjectOptionsItem)"}));
  const std::string Menu = OutputOf(Run.Out, "menu", 2);
  size_t Item = Menu.find("[x] Package Velmoran");
  ASSERT_NE(Item, std::string::npos) << Menu;
  // Cuts out the one line directly below the entry. AppearsInOrder would accept other entries in
  // between, so it could not show that the two are neighbours.
  size_t Below = Menu.find('\n', Item) + 1;
  const std::string NextLine = Menu.substr(Below, Menu.find('\n', Below) - Below);
  EXPECT_THAT(NextLine, HasSubstr("(ProjectOptionsItem)")) << Menu;

  EXPECT_TRUE(AppearsInOrder(OutputOf(Run.Out, "projects"),
                             {"group " + std::string(Projects) + "\\Demo.groupproj\n",
                              "* " + std::string(Projects) + "\\Inventory\\Inventory.dproj\n",
                              "  " + std::string(Projects) + "\\Billing\\Billing.dproj\n"}));
  const std::string Long = OutputOf(Run.Out, "packages -l");
  EXPECT_THAT(Long,
              HasSubstr("TesseraGrid4R150.bpl  TesseraGrid4R  runtime  \"Tessera Grid 4 Runtime\"\n"
                        "    required by: dclTesseraGrid4_150.bpl\n"));
  EXPECT_EQ(OutputOf(Run.Out, "env BDSBIN"),
            "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\n");
  EXPECT_EQ(OutputOf(Run.Out, "env VELMORAN_X"), "$(BDS) stays; literal\n");
  EXPECT_THAT(Run.Err, HasSubstr("VELMORAN_UNSET is not set."));
  EXPECT_THAT(OutputOf(Run.Out, "splash"), HasSubstr("Package Velmoran")) << Run.Out;
  EXPECT_THAT(OutputOf(Run.Out, "about"), HasSubstr("Package Velmoran")) << Run.Out;
}

TEST_F(DemoMachineTest, RefusedUnloadSaysWhyAndWhatToDo) {
  struct TCase {
    const char* Line;
    const char* Says;
  };
  // A bare file name is enough to find a loaded package, but a path must match as a whole:
  // C:\Nowhere\rtl150.bpl is turned down although an rtl150.bpl is loaded from another directory.
  const TCase Cases[] = {
      {"unload nothing.bpl", "unload nothing.bpl: no loaded package has that name; packages lists"},
      {"unload C:\\Nowhere\\rtl150.bpl", "no loaded package has that name"},
      {"unload rtl150.bpl", "unload rtl150.bpl: vcl150.bpl requires it; unload that first"},
      {"unload dclTesseraGrid3_150.bpl", "dclTesseraGridExport3_150.bpl requires it"},
  };
  const std::string Ini = ReadHostFile(Root + "/ide.ini");
  // Quoted names (the IDE's bin directory holds blanks) must not leak their
  // quotes into the short name of the package in the way.
  for (const char* Quote : {"0", "1"}) {
    // Each round edits a fresh copy of the original text, so the file holds one QuoteFileNames
    // line at a time and not one for each round so far.
    std::string Edited = Ini;
    // "[IDE]\n" is 6 characters long, so the new key lands on the line right after the section
    // header and belongs to that section.
    Edited.insert(Edited.find("[IDE]\n") + 6, std::string("QuoteFileNames=") + Quote + "\n");
    WriteHostFile(Root + "/ide.ini", Edited);
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Line) + ", QuoteFileNames=" + Quote);
      TProgramResult Run = RunScript(std::string(Case.Line) + "\n");
      EXPECT_EQ(Run.Status, 1);
      EXPECT_THAT(Run.Err, HasSubstr(Case.Says));
      // A quoted path ends in .bpl followed by a quote, so finding that pair would mean that the
      // closing quote was carried into the message.
      EXPECT_THAT(Run.Err, Not(HasSubstr(".bpl\"")));
    }
  }
}

TEST_F(DemoMachineTest, QuotedFileNamesStayWholeInTheListings) {
  std::string Ini = ReadHostFile(Root + "/ide.ini");
  Ini.insert(Ini.find("[IDE]\n") + 6, "QuoteFileNames=1\n");
  WriteHostFile(Root + "/ide.ini", Ini);
  TProgramResult Run = RunScript(
      "open Demo.groupproj\nactivate Billing\\Billing.dproj\npackages\n"
      "packages -l\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  // The plain listing gives each name as loaded: quoted where it holds a blank.
  const std::string Plain = OutputOf(Run.Out, "packages");
  // The newline on either side makes this a whole line of the listing, with the quotes as its
  // first and last characters.
  EXPECT_THAT(Plain, HasSubstr("\n\"" + Reports + "\"\n"));
  EXPECT_THAT(
      Plain,
      HasSubstr("\"C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\rtl150.bpl\"\n"));
  const std::string Long = OutputOf(Run.Out, "packages -l");
  EXPECT_THAT(Long, HasSubstr("    required by: vcl150.bpl, designide150.bpl, "));
  // Visits each "required by" line and looks for quotes from the label to the end of that line
  // only. The listing as a whole cannot be searched, because package descriptions are printed in
  // quotes. Searching again from At + 1 steps past the current match.
  for (size_t At = Long.find("required by: "); At != std::string::npos;
       At = Long.find("required by: ", At + 1)) {
    const std::string Line = Long.substr(At, Long.find('\n', At) - At);
    EXPECT_EQ(Line.find('"'), std::string::npos) << Line;
  }
}

namespace {

// What one line typed at the dialog's prompt printed, up to the next prompt.
std::string DialogOutputOf(const std::string& Transcript, const std::string& Line) {
  // The newlines at both ends tie the match to a complete line, so asking for help does not find
  // the echo of help focus.
  const std::string Echo = "\n  dialog> " + Line + "\n";
  size_t At = Transcript.find(Echo);
  // An echo that is not in the transcript gives the same empty string as a line that printed
  // nothing.
  if (At == std::string::npos) {
    return "";
  }
  const size_t Body = At + Echo.size();
  // Either prompt can come next, since ok and cancel lead back to the session. The search starts
  // at the newline that ends the echo, so a line without output finds the next prompt at once. A
  // prompt that is not found gives npos, the largest value, so min picks the other one.
  size_t End = std::min(Transcript.find("\n  dialog> ", Body - 1),
                        Transcript.find("\nvelmoran> ", Body - 1));
  // The count includes the newline before the next prompt. With Body at 100, a prompt whose
  // newline is at 99 gives 0 characters and one at 107 gives 8. With no prompt left, the rest of
  // the transcript is taken.
  return Transcript.substr(Body, End == std::string::npos ? std::string::npos : End + 1 - Body);
}

}  // namespace

// The names are read from the program's own help list and each is then asked for in a second run,
// so a newly listed command is covered without a change here.
TEST_F(DemoMachineTest, HelpDescribesEveryCommandAndDialogLine) {
  TProgramResult Run = RunScript("help\n", {"--quiet"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  // Every name the list shows, the session's commands and the dialog's lines.
  std::vector<std::string> Names;
  const std::string List = OutputOf(Run.Out, "help");
  for (size_t Start = 0, End; (End = List.find('\n', Start)) != std::string::npos;
       Start = End + 1) {
    const std::string Line = List.substr(Start, End - Start);
    if (Line.rfind("  ", 0) == 0) {
      // The name runs from the third character to the next blank: in "  close PATH" the blank is
      // at 7, which gives 5 characters, close. If no blank follows, the count is huge and substr
      // takes the rest of the line.
      Names.push_back(Line.substr(2, Line.find(' ', 2) - 2));
    }
  }
  // Guards the loops below: if the layout of the list changed and no names were found, they would
  // have nothing to check and the test would pass.
  ASSERT_GT(Names.size(), 20u) << List;
  std::string Script;
  for (const std::string& Name : Names) Script += "help " + Name + "\n";
  Run = RunScript(Script, {"--quiet"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    EXPECT_NE(OutputOf(Run.Out, "help " + Name).find("usage: " + Name), std::string::npos)
        << Run.Out;
  }
  // A name both prompts take is described for each.
  EXPECT_EQ(OutputOf(Run.Out, "help close"),
            "usage: close PATH\n  close an open project, or the open group\n"
            "While a dialog is up:\nusage: close\n  close the dialog window (as Cancel)\n");
  // set is a line of the dialog, yet it is suggested at the session's prompt: help looks among the
  // names of both.
  Run = RunScript("help sett\n");
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Err.find("Unknown command \"sett\"; did you mean set? Type help for the list."),
            std::string::npos)
      << Run.Err;
}

TEST_F(DemoMachineTest, DialogHelpNamesTheBoxes) {
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\ninvoke \"Package Velmoran\"\nhelp\nhelp focus\n"
      "help ok\ncancel\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const std::string Boxes =
      "  The boxes: DefaultPath (\"Default path\", a line), Required (a list), Forbidden (a "
      "list)\n";
  const std::string Help = DialogOutputOf(Run.Out, "help");
  EXPECT_TRUE(
      AppearsInOrder(Help, {"  show ", "  set BOX TEXT ", "  screenshot FILE.png ", Boxes}));
  EXPECT_EQ(DialogOutputOf(Run.Out, "help focus"),
            "usage: focus BOX\n  put the focus into a box\n" + Boxes);
  EXPECT_EQ(DialogOutputOf(Run.Out, "help ok"),
            "usage: ok\n  click OK: the dialog closes and its edits take effect\n");
}

TEST_F(DemoMachineTest, OkSaysWhichFileItSaved) {
  const std::string Saved = "saved " + std::string(Projects) + "\\Tools\\Tools.velmrn\n";
  TProgramResult Run = RunScript(
      "open Tools\\Tools.dproj\n"
      "invoke \"Package Velmoran\"\nset Forbidden x.bpl\nok\n"
      "invoke \"Package Velmoran\"\nset Forbidden y.bpl\ncancel\n",
      {"--quiet"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  // The saved line is a result and not part of the trace, so it must appear even with --quiet.
  EXPECT_EQ(DialogOutputOf(Run.Out, "ok"), Saved);
  EXPECT_EQ(DialogOutputOf(Run.Out, "cancel"), "");

  // A save that fails is the add-in's error on the console, never "saved".
  std::string Ini = ReadHostFile(Root + "/ide.ini");
  // The added section makes the demo machine refuse to write files that match *.velmrn. The run
  // after it types no edit, so ok alone must be enough to attempt the save.
  WriteHostFile(Root + "/ide.ini", Ini + "[Faults]\nUnwritableFiles=*.velmrn\n");
  Run =
      RunScript("open Inventory\\Inventory.dproj\ninvoke \"Package Velmoran\"\nok\n", {"--quiet"});
  EXPECT_EQ(DialogOutputOf(Run.Out, "ok"), "");
  EXPECT_NE(Run.Err.find("EFCreateError"), std::string::npos) << Run.Err;
}

TEST_F(DemoMachineTest, ControlCharactersInMessagesAreShownEscaped) {
  // A package file of garbage: the reader quotes the line it could not read.
  WriteHostFile(HostPath("C:\\Garbage\\bad.bpl"), "MZ\x1b[2J\x07\x01\x7f\r\n");
  TProgramResult Run = RunScript("load C:\\Garbage\\bad.bpl\n");
  EXPECT_EQ(Run.Status, 1);
  // Each control byte is shown as \x and two upper-case hex digits, so 1B and 07 appear as text
  // while the printable [2J between them stays as it is.
  EXPECT_NE(Run.Err.find("got 'MZ\\x1B[2J\\x07\\x01\\x7F'"), std::string::npos) << Run.Err;
  // find_first_of looks for any single one of the four raw bytes, anywhere in the output. Newline
  // is not among them, because the message keeps its line breaks.
  EXPECT_EQ(Run.Err.find_first_of("\x1b\x07\x01\x7f"), std::string::npos) << Run.Err;
  // A message keeps its own line breaks: the reason stays on a line of its own.
  EXPECT_NE(Run.Err.find("Can't load package C:\\Garbage\\bad.bpl.\nC:\\Garbage\\bad.bpl(1): "),
            std::string::npos)
      << Run.Err;

  // A description holding them is shown escaped in the listings too.
  WriteHostFile(HostPath("C:\\Garbage\\dclOdd.bpl"),
                "[Package]\r\nName=dclOdd\r\nDescription=Odd\x1b[2J\r\nRunOnly=0\r\nIDE=0\r\n"
                "Requires=rtl150.bpl\r\n");
  Run = RunScript("load C:\\Garbage\\dclOdd.bpl\npackages -l\nknown\n", {"--quiet"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_NE(OutputOf(Run.Out, "packages -l").find("\"Odd\\x1B[2J\""), std::string::npos) << Run.Out;
  EXPECT_NE(OutputOf(Run.Out, "known").find("dclOdd.bpl=Odd\\x1B[2J\n"), std::string::npos)
      << Run.Out;
  // Searches the complete output, so the raw escape byte must not come through in either listing
  // or in anything printed around them.
  EXPECT_EQ(Run.Out.find('\x1b'), std::string::npos) << Run.Out;
}
