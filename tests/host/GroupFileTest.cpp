// Project groups in every form they take in the wild, written here by hand:
// the IDE's MSBuild XML with and without a byte-order mark and an XML
// declaration, CR LF or LF, members above the group's folder, character
// references, C++ members, members that are gone, build order, groups that
// name their projects only in build targets; and the older one-path-a-line text.
#include "HostFixture.h"

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The folder the group file is written to, against which relative members are resolved:
// ..\Lib\Lib.dproj becomes C:\Work\Lib\Lib.dproj, and App\App.dproj becomes
// C:\Work\Group\App\App.dproj.
const String Work = "C:\\Work\\Group";
const String Ns = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">";
// The UTF-8 byte-order mark. It has to be the very first thing in the text, before the XML
// declaration too.
const String Bom = "\xEF\xBB\xBF";
const String Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Puts End after the last line as well, so the text ends in a line break.
String Lines(const std::vector<String>& L, const String& End) {
  String Text;
  for (const String& Line : L) Text += Line + End;
  return Text;
}

// What the IDE writes for two members, the first depending on the second.
std::vector<String> IdeGroup(const String& First, const String& Second) {
  // One element is one line of the file, and the test of a missing member counts on First's item
  // being the sixth; a line added above it changes the number in that message. Both names are
  // pasted in as they are, so the caller writes & and ' as character references.
  return {Ns,
          "    <PropertyGroup>",
          "        <ProjectGuid>{6C2D1B0E-1F7A-4C0B-9D1E-0A2B3C4D5E6F}</ProjectGuid>",
          "    </PropertyGroup>",
          "    <ItemGroup>",
          "        <Projects Include=\"" + First + "\">",
          "            <Dependencies>" + Second + "</Dependencies>",
          "        </Projects>",
          "        <Projects Include=\"" + Second + "\">",
          "            <Dependencies/>",
          "        </Projects>",
          "    </ItemGroup>",
          "    <ProjectExtensions>",
          "        <Borland.Personality>Default.Personality.12</Borland.Personality>",
          "        <Borland.ProjectType/>",
          "        <BorlandProject>",
          "            <Default.Personality/>",
          "        </BorlandProject>",
          "    </ProjectExtensions>",
          "    <Target Name=\"App\">",
          "        <MSBuild Projects=\"" + First + "\"/>",
          "    </Target>",
          "    <Target Name=\"Build\">",
          "        <CallTarget Targets=\"App;Lib\"/>",
          "    </Target>",
          "</Project>"};
}

class TGroupFileTest : public THostTest {
 protected:
  // The base SetUp comes first because it provides the machine, and the projects are added before
  // StartIDE, which starts on the machine as built so far. C:\Work\Gone is left out on purpose: a
  // test needs a member that does not exist.
  void SetUp() override {
    THostTest::SetUp();
    BuildDefaultMachine();
    for (const String& P : {String("C:\\Work\\Lib\\Lib.dproj"), Work + "\\App\\App.dproj",
                            Work + "\\R&D's\\Tool.cbproj", Work + "\\App\\App Two.dproj"})
      Machine().AddProject(P);
    StartIDE();
  }

  // Opens the group written as Text; the console lines it gave.
  std::vector<String> Open(const String& Text) {
    // Each call overwrites the same file, so a later case also shows that the group is read anew.
    Machine().WriteFile(Work + "\\G.groupproj", Text);
    // The console keeps growing over the cases of a test. Its size before the open marks where
    // this group's lines begin.
    const size_t Before = IDE().Console().size();
    IDE().Open(Work + "\\G.groupproj");
    return {IDE().Console().begin() + static_cast<long>(Before), IDE().Console().end()};
  }
};

}  // namespace

TEST_F(TGroupFileTest, TheIDEsGroupsOpenTheirMembersInEveryFormTheyTake) {
  // In file order, which the IDE keeps even though IdeGroup makes the first member depend on the
  // second.
  const std::vector<String> LibAndApp = {"C:\\Work\\Lib\\Lib.dproj", Work + "\\App\\App.dproj"};
  // The names after decoding: R&amp;D&#39;s stands for R&D's, and App&#32;Two for "App Two".
  const std::vector<String> Refs = {Work + "\\R&D's\\Tool.cbproj", Work + "\\App\\App Two.dproj"};
  const struct {
    const char* Form;
    String Text;
    std::vector<String> Projects;
  } Cases[] = {
      {"as the IDE writes it: mark, CR LF, ..\\, dependencies",
       Bom + Lines(IdeGroup("..\\Lib\\Lib.dproj", "App\\App.dproj"), "\r\n"), LibAndApp},
      {"no mark, LF", Lines(IdeGroup("..\\Lib\\Lib.dproj", "App\\App.dproj"), "\n"), LibAndApp},
      {"declaration and mark",
       Bom + Declaration + "\r\n" + Lines(IdeGroup("..\\Lib\\Lib.dproj", "App\\App.dproj"), "\r\n"),
       LibAndApp},
      {"declaration, '/' and an absolute member",
       Declaration + "\n" + Lines(IdeGroup("C:/Work/Lib/Lib.dproj", "App/App.dproj"), "\n"),
       LibAndApp},
      {"character references and a C++ member",
       Bom + Lines(IdeGroup("R&amp;D&#39;s\\Tool.cbproj", "App\\App&#32;Two.dproj"), "\r\n"), Refs},
      {"two names in one item",
       Ns + "<ItemGroup><Projects Include=\"..\\Lib\\Lib.dproj; "
            "App\\App.dproj\"/></ItemGroup></Project>",
       LibAndApp},
      {"the old text", "..\\Lib\\Lib.dproj\r\n# a comment\r\nApp\\App.dproj\r\n", LibAndApp},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    // These forms must open without a word on the console, so a member that was skipped with a
    // message fails here too.
    EXPECT_THAT(Open(Case.Text), IsEmpty());
    EXPECT_THAT(IDE().OpenProjects(), ElementsAreArray(Case.Projects));
    // The first member listed becomes the active project.
    EXPECT_EQ(IDE().ActiveProject(), Case.Projects.front());
    EXPECT_EQ(IDE().OpenGroup(), Work + "\\G.groupproj");
  }
}

TEST_F(TGroupFileTest, AMissingMemberIsSaidAndTheOthersOpen) {
  const std::vector<String> Said =
      Open(Bom + Lines(IdeGroup("..\\Gone\\Gone.dproj", "App\\App.dproj"), "\r\n"));
  // The message gives the line of the member's item, 6, and its resolved path instead of the
  // relative one in the file.
  EXPECT_THAT(Said, ElementsAreArray({Work + "\\G.groupproj(6): C:\\Work\\Gone\\Gone.dproj does "
                                             "not exist; the group opens without it."}));
  EXPECT_THAT(IDE().OpenProjects(), ElementsAreArray({Work + "\\App\\App.dproj"}));
  // Gone.dproj is listed first, so the active project is the first member that opened, not the
  // first one named.
  EXPECT_EQ(IDE().ActiveProject(), Work + "\\App\\App.dproj");
}

// In the build-target case App.dproj is named by both MSBuild tasks, yet the message has it once:
// names come in the order they first appear, without repeats.
TEST_F(TGroupFileTest, AGroupWithoutMembersOpensEmptyAndSaysWhy) {
  const struct {
    const char* Form;
    String Text;
    String Said;
  } Cases[] = {
      {"projects only in build targets",
       Bom + Ns +
           "\r\n  <Target Name=\"Build\">\r\n    <MSBuild Projects=\"App\\App.dproj\"/>\r\n" +
           "    <MSBuild Projects=\"..\\Lib\\Lib.dproj;App\\App.dproj\"/>\r\n  </Target>\r\n" +
           "</Project>\r\n",
       Work + "\\G.groupproj names projects only in its build targets (App\\App.dproj, "
              "..\\Lib\\Lib.dproj), not as members; it opens empty."},
      {"an empty item group", Ns + "<ItemGroup/></Project>",
       Work + "\\G.groupproj lists no projects; it opens empty."},
      {"an empty old text", "\r\n", Work + "\\G.groupproj lists no projects; it opens empty."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    // Opens a project beforehand, so that the empty list and the empty active project below prove
    // the group replaced what was open. Anything this prints comes before Open takes its count and
    // is not in the lines compared.
    IDE().Open("C:\\Work\\Lib\\Lib.dproj");
    EXPECT_THAT(Open(Case.Text), ElementsAreArray({Case.Said}));
    EXPECT_THAT(IDE().OpenProjects(), IsEmpty());
    EXPECT_EQ(IDE().ActiveProject(), "");
    EXPECT_EQ(IDE().OpenGroup(), Work + "\\G.groupproj");
  }
}
