// Moving a project to the add-in: import-exclusions carries the packages its
// own options exclude into its settings file as Forbidden entries, keeps what
// the file held, says what it wrote, and the add-in then keeps them out.
#include <gmock/gmock.h>

#include "DemoMachineFixture.h"

using ::testing::HasSubstr;

namespace {

const std::string Legacy = std::string(Projects) + "\\Legacy\\Legacy.dproj";

std::string LegacyProject() {
  // Each spelling the IDE's dialogs have written, and one the file names twice.
  return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
         "  <ProjectExtensions>\r\n    <BorlandProject>\r\n      <Delphi.Personality>\r\n"
         "        <Excluded_Packages>\r\n"
         "          <Excluded_Packages Name=\"$(BDSBIN)\\dcldb150.bpl\">Embarcadero Database "
         "Components</Excluded_Packages>\r\n"
         "          <Excluded_Packages Name=\"%BDSBIN%\\dclstd150.bpl\">Embarcadero Standard "
         "Components</Excluded_Packages>\r\n"
         "          <Excluded_Packages Name=\"$(BDS)\\bin\\dclado150.bpl\">ADO &amp; "
         "Co</Excluded_Packages>\r\n"
         "          <Excluded_Packages Name=\"C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\"
         "18.0\\Bpl\\dclTesseraGridExport3_150.bpl\">Tessera Grid 3 Export "
         "Wizards</Excluded_Packages>\r\n"
         "          <Excluded_Packages "
         "Name=\"$(BDSBIN)\\DCLDB150.bpl\">twice</Excluded_Packages>\r\n"
         "        </Excluded_Packages>\r\n"
         "      </Delphi.Personality>\r\n    </BorlandProject>\r\n  </ProjectExtensions>\r\n"
         "</Project>\r\n";
}

}  // namespace

TEST_F(DemoMachineTest, ImportExclusionsWritesThemAsForbiddenEntriesAndKeepsTheRest) {
  WriteHostFile(HostPath(Legacy), LegacyProject());
  // A settings file saved with a mark, forbidding one of them already in
  // another spelling, requiring the report designers.
  const std::string Settings = HostPath(std::string(Projects) + "\\Legacy\\Legacy.velmrn");
  WriteHostFile(Settings,
                "\xEF\xBB\xBF[Settings]\r\nDefaultPath=C:\\Pkg\r\n\r\n[Required]\r\n"
                "$(TESSERAREPORTS)\\Bpl\\dclTesseraReports3_$(LIBSUFFIX).bpl\r\n\r\n"
                "[Forbidden]\r\nC:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\"
                "dclstd150.bpl\r\n\r\n");
  TProgramResult Run = RunScript("import-exclusions Legacy\\Legacy.dproj\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(OutputOf(Run.Out, "import-exclusions Legacy\\Legacy.dproj"),
            "Legacy.velmrn now forbids $(BDSBIN)\\dcldb150.bpl (Embarcadero Database "
            "Components)\n"
            "Legacy.velmrn now forbids $(BDS)\\bin\\dclado150.bpl (ADO & Co)\n"
            "Legacy.velmrn now forbids C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\"
            "Bpl\\dclTesseraGridExport3_150.bpl (Tessera Grid 3 Export Wizards)\n"
            "Legacy.velmrn already forbids $(BDSBIN)\\dclstd150.bpl\n"
            "Wrote " +
                std::string(Projects) +
                "\\Legacy\\Legacy.velmrn; the add-in applies it at the next switch to "
                "Legacy.dproj.\n");
  EXPECT_EQ(ReadHostFile(Settings),
            "\xEF\xBB\xBF[Settings]\r\nDefaultPath=C:\\Pkg\r\n\r\n[Required]\r\n"
            "$(TESSERAREPORTS)\\Bpl\\dclTesseraReports3_$(LIBSUFFIX).bpl\r\n\r\n"
            "[Forbidden]\r\nC:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\"
            "dclstd150.bpl\r\n$(BDSBIN)\\dcldb150.bpl\r\n$(BDS)\\bin\\dclado150.bpl\r\n"
            "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl\\"
            "dclTesseraGridExport3_150.bpl\r\n\r\n");

  // The add-in now keeps out what the project's options did.
  Run = RunScript(
      "open Legacy\\Legacy.dproj\npackages\nimport-exclusions Legacy\\Legacy.dproj\n"
      "quit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const std::string Packages = OutputOf(Run.Out, "packages");
  EXPECT_THAT(Packages, Not(HasSubstr("dcldb150.bpl")));
  EXPECT_THAT(Packages, Not(HasSubstr("dclTesseraGridExport3_150.bpl")));
  EXPECT_THAT(OutputOf(Run.Out, "import-exclusions Legacy\\Legacy.dproj"),
              HasSubstr("Legacy.velmrn is left as it was.\n"));
}

TEST_F(DemoMachineTest, ImportExclusionsSaysWhatItCannotDoAndChangesNothing) {
  WriteHostFile(HostPath(Legacy), "<Project>\r\n<ProjectExtensions>\r\n</Project>\r\n");
  TProgramResult Run = RunScript("import-exclusions Legacy\\Legacy.dproj\n");
  EXPECT_EQ(Run.Status, 1);
  EXPECT_THAT(Run.Err, HasSubstr(Legacy + "(3,"));
  EXPECT_THAT(Run.Err, HasSubstr("this is not well-formed XML (mismatched tag)"));
  Run = RunScript("import-exclusions Tools\\Tools.dproj\n");
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Out, HasSubstr("Tools.dproj excludes no packages; Tools.velmrn is left as it "
                                 "was.\n"));
}
