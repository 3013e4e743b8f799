// Sessions whose outcome must not depend on the way there: a folder whose
// name holds a comma, a package the user installs after the dialog named it,
// and the projects active before the one that loads.
#include <algorithm>
#include <string>
#include <vector>

#include "DemoMachineFixture.h"

namespace {

// The line "packages -l" prints for the package at File.
std::string ListedLine(const std::string& Transcript, const std::string& File, int Occurrence = 1) {
  const std::string Listed = OutputOf(Transcript, "packages -l", Occurrence);
  const size_t Start = Listed.find(File + "  ");
  if (Start == std::string::npos) return "(not listed)";
  return Listed.substr(Start, Listed.find('\n', Start) - Start);
}

}  // namespace

class SwitchSequenceTest : public DemoMachineTest {
 protected:
  void AddPackage(const std::string& File, const std::string& Name,
                  const std::string& Description) {
    WriteHostFile(HostPath(File), "[Package]\nName=" + Name + "\nDescription=" + Description +
                                      "\nRunOnly=0\nIDE=0\nRequires=rtl150.bpl,designide150.bpl\n");
  }
  // A project of its own at File (a C: path), with its settings beside it.
  void AddProject(const std::string& File, const std::vector<std::string>& Required,
                  const std::vector<std::string>& Forbidden = {}) {
    WriteHostFile(HostPath(File), "");
    WriteHostFile(HostPath(File.substr(0, File.rfind('.')) + ".velmrn"),
                  SettingsText(Required, Forbidden));
  }
};

// The resolved names travel as a list: a comma in a folder's name is a
// character of the name like a blank, never the end of it.
TEST_F(SwitchSequenceTest, AForbiddenPackageInAFolderWithACommaOrABlankIsUnloaded) {
  for (const char* Folder : {"C:\\Libs\\A,B", "C:\\Libs\\A B", "C:\\Libs\\A, B"}) {
    SCOPED_TRACE(Folder);
    const std::string File = std::string(Folder) + "\\dclComma150.bpl";
    AddPackage(File, "dclComma", "Comma Components");
    AddProject("C:\\Work\\Comma\\Comma.dproj", {}, {File});
    TProgramResult Run =
        RunScript("load \"" + File + "\"\nopen C:\\Work\\Comma\\Comma.dproj\n" +
                  "packages\nclose C:\\Work\\Comma\\Comma.dproj\npackages\nquit\n");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_NE(
        OutputOf(Run.Out, "open C:\\Work\\Comma\\Comma.dproj").find("unload " + File + ": ok"),
        std::string::npos)
        << Run.Out;
    EXPECT_EQ(OutputOf(Run.Out, "packages", 1).find(File), std::string::npos) << Run.Out;
    EXPECT_NE(OutputOf(Run.Out, "packages", 2).find(File), std::string::npos) << Run.Out;
    // Installed before, installed after, under its own name.
    const auto Known = KnownPackagesOnDisk();
    EXPECT_EQ(std::count(Known.begin(), Known.end(),
                         std::make_pair(File, std::string("Comma Components"))),
              1);
    // The next case starts from the machine as it was.
    ASSERT_EQ(RunScript("unload \"" + File + "\"\nquit\n").Status, 0);
  }
}

// The dialog names a package the user has not installed; the user then
// installs it. The add-in loaded nothing, so nothing of it is the add-in's to
// take away when the project is left.
TEST_F(SwitchSequenceTest, APackageTheUserInstallsAfterTheDialogRequiredItStaysInstalled) {
  const std::string Folder = "C:\\Components\\Tessera Reports\\Bpl";
  TProgramResult Run =
      RunScript("open Tools\\Tools.dproj\ninvoke \"Package Velmoran\"\nset Required " + Reports +
                "\nok\nenv \"PATH=" + Folder +
                ";C:\\Windows\\System32;C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\"\n"
                "load \"" +
                Reports + "\"\nclose Tools\\Tools.dproj\npackages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  ASSERT_NE(OutputOf(Run.Out, "load \"" + Reports + "\"").find("loaded " + Reports),
            std::string::npos)
      << Run.Out;
  EXPECT_NE(OutputOf(Run.Out, "packages").find(Reports + "\n"), std::string::npos) << Run.Out;
  EXPECT_EQ(Run.Out.find("unload " + Reports), std::string::npos) << Run.Out;
  const auto Known = KnownPackagesOnDisk();
  ASSERT_FALSE(Known.empty());
  EXPECT_EQ(Known.back(), std::make_pair(Reports, std::string("Tessera Reports 3 Designers")));
}

// Project A requires a private fork of Q beside it; project B requires the
// installed Q by its bare name, found along PATH. What B loads is the same
// whatever was active before it: the folder put in front of PATH for A goes
// when A is left.
TEST_F(SwitchSequenceTest, WhatAProjectLoadsDoesNotDependOnTheProjectBeforeIt) {
  const std::string Fork = "C:\\Work\\A\\Pkg\\dclQ150.bpl";
  const std::string Installed = "C:\\Components\\Q\\dclQ150.bpl";
  AddPackage(Fork, "dclQ", "Q (fork of project A)");
  AddPackage(Installed, "dclQ", "Q");
  AddProject("C:\\Work\\A\\A.dproj", {"Pkg\\dclQ150.bpl"});
  AddProject("C:\\Work\\B\\B.dproj", {"+dclQ150.bpl"});
  const std::string B = "C:\\Work\\B\\B.dproj";
  struct TCase {
    const char* Way;
    std::string Script;
  };
  const TCase Cases[] = {
      {"B alone", ""},
      {"B opened after A", "open C:\\Work\\A\\A.dproj\n"},
      {"B added to A", "open C:\\Work\\A\\A.dproj\nadd " + B + "\nclose " + B + "\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    TProgramResult Run =
        RunScript("env \"PATH=" + std::string("C:\\Components\\Q") + ";C:\\Windows\\System32\"\n" +
                  Case.Script + "open " + B + "\npackages -l\nenv PATH\nquit\n");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_NE(ListedLine(Run.Out, Installed).find("\"Q\""), std::string::npos) << Run.Out;
    EXPECT_EQ(ListedLine(Run.Out, Fork), "(not listed)") << Run.Out;
    EXPECT_EQ(OutputOf(Run.Out, "env PATH"), "C:\\Components\\Q;C:\\Windows\\System32\n")
        << Run.Out;
  }
}

// An entry that names no file gets no folder on PATH: there is nothing there
// whose requirements would be looked for.
TEST_F(SwitchSequenceTest, AnEntryThatNamesNoFilePutsNoFolderOnPath) {
  AddProject("C:\\Work\\N\\N.dproj", {"\\Bpl", "C:\\Components\\$(NOPE)\\%ALSOUNDEF%",
                                      "C:\\Nowhere\\dclNone150.bpl", "Missing\\dclNone150.bpl"});
  TProgramResult Run = RunScript("env PATH\nopen C:\\Work\\N\\N.dproj\nenv PATH\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(OutputOf(Run.Out, "env PATH", 2), OutputOf(Run.Out, "env PATH", 1)) << Run.Out;
  EXPECT_EQ(OutputOf(Run.Out, "open C:\\Work\\N\\N.dproj").find("env PATH="), std::string::npos)
      << Run.Out;
}
