// Projects in the forms the IDE writes them, by hand here: where the IDE keeps
// a project's excluded design packages, the spellings their names take, and
// the files that hold no XML at all.
#include "HostFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Writes project files by hand, opens them in a running IDE and checks which excluded packages it
// reads from them, and how it treats files with little or no XML, torn XML and the various
// spellings of a package name. The reading tests go through one helper that writes, opens and
// asks, so each case differs only in name and text. Package names come back as written; turning
// one into a full path is a separate step, tested last.
const String Ns = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">";
const String Office =
    "<Excluded_Packages Name=\"$(BDSBIN)\\dcloffice2k240.bpl\">Microsoft Office 2000 Sample "
    "Automation Server Wrapper Components</Excluded_Packages>";
// The entities &amp; and &#39; must come back decoded, as "XP & Co's", and this name uses the
// %...% form where the other entry uses $(...).
const String OfficeXP =
    "<Excluded_Packages Name=\"%BDSBIN%\\dclofficexp240.bpl\">Microsoft Office XP &amp; "
    "Co&#39;s Components</Excluded_Packages>";

class TProjectFileTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    BuildDefaultMachine();
    StartIDE();
  }
  // The file is written before Open, which refuses a name that does not exist, and the list is
  // asked for only once the project is open.
  std::vector<TExcludedPackage> Excluded(const String& Name, const String& Text) {
    Machine().WriteFile(Name, Text);
    IDE().Open(Name);
    return IDE().ExcludedPackages(Name);
  }
};

}  // namespace

TEST_F(TProjectFileTest, ExcludedPackagesAreReadWhereverTheIDEKeepsThem) {
  // The name keeps its $(BDSBIN) unexpanded.
  const TExcludedPackage First = {"$(BDSBIN)\\dcloffice2k240.bpl",
                                  "Microsoft Office 2000 Sample Automation Server Wrapper "
                                  "Components"};
  const TExcludedPackage Second = {"%BDSBIN%\\dclofficexp240.bpl",
                                   "Microsoft Office XP & Co's Components"};
  // The same two entries are placed under the Delphi personality, under the C++ Builder one, and
  // in two property groups, so one expected result fits all three.
  const struct {
    const char* Form;
    String Name;
    String Text;
  } Cases[] = {
      {"Delphi, mark and CR LF", "C:\\Work\\A.dproj",
       "\xEF\xBB\xBF" + Ns +
           "\r\n<ProjectExtensions>\r\n<Borland.Personality>Delphi.Personality.12"
           "</Borland.Personality>\r\n<BorlandProject>\r\n<Delphi.Personality>\r\n"
           "<Excluded_Packages>\r\n" +
           Office + "\r\n" + OfficeXP +
           "\r\n</Excluded_Packages>\r\n</Delphi.Personality>\r\n</BorlandProject>\r\n"
           "</ProjectExtensions>\r\n</Project>\r\n"},
      {"C++ Builder, declaration", "C:\\Work\\B.cbproj",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + Ns +
           "<ProjectExtensions><BorlandProject><CPlusPlusBuilder.Personality>"
           "<Excluded_Packages>" +
           Office + OfficeXP +
           "</Excluded_Packages></CPlusPlusBuilder.Personality></BorlandProject>"
           "</ProjectExtensions></Project>"},
      {"in a property group, twice over", "C:\\Work\\C.dproj",
       Ns + "<PropertyGroup Condition=\"'$(Base)'!=''\"><Excluded_Packages>" + Office +
           "</Excluded_Packages></PropertyGroup><PropertyGroup><Excluded_Packages>" +
           "<Excluded_Packages Name=\"$(bdsbin)\\DCLOFFICE2K240.bpl\">again</Excluded_Packages>" +
           OfficeXP + "</Excluded_Packages></PropertyGroup></Project>"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    // The third form lists dcloffice2k240.bpl again, in other case and described as "again". The
    // result still has two entries with the first description, so a repeated name is matched
    // without regard to case and the earlier entry wins.
    EXPECT_THAT(Excluded(Case.Name, Case.Text), ElementsAre(First, Second));
  }
}

TEST_F(TProjectFileTest, AProjectWithoutXmlOpensWithNothingExcluded) {
  // The strings are wrapped in String because a braced list in a for loop needs a single element
  // type. The last text is real XML that merely excludes nothing.
  for (const String& Text : {String(""), String("\r\n"), String("App.dpr\r\n"),
                             String("\xEF\xBB\xBF"), Ns + "</Project>"}) {
    SCOPED_TRACE(Text);
    EXPECT_THAT(Excluded("C:\\Work\\Hand.dproj", Text), IsEmpty());
    // Shows that the project was really opened, which an empty list alone would not.
    EXPECT_EQ(IDE().ActiveProject(), "C:\\Work\\Hand.dproj");
  }
}

TEST_F(TProjectFileTest, AProjectThatIsNotWellFormedIsRefusedWithThePlace) {
  // Both elements are left open, so the input ends before the root is closed.
  Machine().WriteFile("C:\\Work\\Torn.dproj", Ns + "\r\n<PropertyGroup>\r\n");
  try {
    IDE().Open("C:\\Work\\Torn.dproj");
    ADD_FAILURE() << "opened";
  } catch (const EIDECommandError& E) {
    // The line is the parser's: where the input ends, or (Wine's XmlLite) the
    // last element it read.
    EXPECT_THAT(E.GetMessage(), ::testing::StartsWith("C:\\Work\\Torn.dproj("));
    EXPECT_THAT(E.GetMessage(),
                ::testing::EndsWith("): this is not well-formed XML (no element found)"));
  }
  // The refused project leaves nothing active behind.
  EXPECT_EQ(IDE().ActiveProject(), "");
  // In a group, it is one member the group opens without.
  Machine().AddProject("C:\\Work\\Fine.dproj");
  // Both names are relative to the group's folder, so Torn.dproj is the same torn file as above.
  Machine().AddGroup("C:\\Work\\G.groupproj", {"Torn.dproj", "Fine.dproj"});
  IDE().Open("C:\\Work\\G.groupproj");
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre("C:\\Work\\Fine.dproj"));
  EXPECT_THAT(IDE().Console().back(), ::testing::EndsWith("; the group opens without it."));
}

TEST_F(TProjectFileTest, EveryWayOfWritingANameStandsForTheFileTheIDEListsIt) {
  const String Bin = String(hostfix::Bin) + "\\dclado240.bpl";
  // Variable names are matched without regard to case, and slashes and ".." are normalized. A name
  // that is no known variable, like %NOSUCH%, stays as text, as does the single % in "100%";
  // having no drive, such a path is then placed under C:\Users\Public\Documents.
  const struct {
    const char* Written;
    String File;
  } Cases[] = {
      {"$(BDSBIN)\\dclado240.bpl", Bin},
      {"$(BDS)\\bin\\dclado240.bpl", Bin},
      {"%BDSBIN%\\dclado240.bpl", Bin},
      {"$(bdsbin)\\dclado240.bpl", Bin},
      {"C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\dclado240.bpl", Bin},
      {"C:/Program Files (x86)/Embarcadero/Studio/18.0/bin/../bin/dclado240.bpl", Bin},
      {"%NOSUCH%\\x.bpl", "C:\\Users\\Public\\Documents\\%NOSUCH%\\x.bpl"},
      {"100%\\x.bpl", "C:\\Users\\Public\\Documents\\100%\\x.bpl"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Written);
    EXPECT_EQ(ExcludedPackageFile(Case.Written), Case.File);
  }
}
