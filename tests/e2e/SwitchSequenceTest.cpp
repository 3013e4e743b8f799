// Sessions whose outcome must not depend on the way there: a folder whose
// name holds a comma.
#include <algorithm>
#include <string>
#include <vector>

#include "DemoMachineFixture.h"

namespace {

std::string SettingsText(const std::vector<std::string>& Required,
                         const std::vector<std::string>& Forbidden) {
  std::string Text = "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n";
  for (const std::string& E : Required) Text += E + "\r\n";
  Text += "\r\n[Forbidden]\r\n";
  for (const std::string& E : Forbidden) Text += E + "\r\n";
  return Text + "\r\n";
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
