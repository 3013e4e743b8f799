// An IDE that lists a file name holding a blank in double quotes: its packages
// are still the ones the entries and the handler's own lists name.
#include <gmock/gmock.h>

#include "HandlerFixture.h"
#include "System.SysUtils.h"

using namespace fixture;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const char* const Space = "C:\\My Packages\\dclSpace150.bpl";
const char* const SpaceDB = "C:\\My Packages\\dclSpaceDB150.bpl";
const char* const SpaceRep = "C:\\My Packages\\SpaceRep150.bpl";

// dclSpaceDB150 requires dclSpace150; both are Known.
class TQuotedNamesTest : public THandlerTest {
 protected:
  void SetUp() override {
    THandlerTest::SetUp();
    Machine().SetOption("QuoteFileNames", "1");
    Machine().SetEnvironment("PATH", "C:\\Windows\\System32;$(BDSBIN);C:\\My Packages");
    Machine().AddPackage(Space, "dclSpace", "Spaced", false, false, {"rtl150.bpl"});
    Machine().AddPackage(SpaceDB, "dclSpaceDB", "Spaced Data", false, false,
                         {"rtl150.bpl", "dclSpace150.bpl"});
    Machine().AddPackage(SpaceRep, "SpaceRep", "Spaced Reports", true, false,
                         {"rtl150.bpl", "dclSpaceDB150.bpl"});
    Machine().AddKnownPackage(Space, "Spaced");
    Machine().AddKnownPackage(SpaceDB, "Spaced Data");
  }
  void ExpectKnownUnquoted(const std::vector<String>& ANames) {
    String Data;
    for (const String& Name : ANames) EXPECT_TRUE(FindKnown(Name, Data)) << Name;
    for (const auto& [Name, Value] : IDE().KnownPackages())
      EXPECT_EQ(Name.find('"'), String::npos) << Name;
  }
};

struct TQuotedForbiddenCase {
  const char* Entry;
  std::vector<String> LastUnloaded;  // in unload order
};

std::ostream& operator<<(std::ostream& Out, const TQuotedForbiddenCase& Case) {
  return Out << Case.Entry;
}

class TQuotedForbiddenTest : public TQuotedNamesTest,
                             public ::testing::WithParamInterface<TQuotedForbiddenCase> {};

}  // namespace

TEST_P(TQuotedForbiddenTest, UnloadsWithDependantsAndWritesBackUnquoted) {
  const TQuotedForbiddenCase& Case = GetParam();
  WriteSettings(ProjectA, "", {}, {Case.Entry});
  StartIDE();
  ASSERT_TRUE(IDE().LoadPackage(SpaceRep));
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectA);

  // The runtime-only dependant goes first but is not remembered.
  std::vector<String> Unloads{"unload SpaceRep150.bpl"};
  for (const String& Name : Case.LastUnloaded) Unloads.push_back("unload " + ExtractFileName(Name));
  EXPECT_THAT(PackageCalls(), ElementsAreArray(Unloads));
  EXPECT_THAT(SplitComma(Handler().GetLastUnloaded()), ElementsAreArray(Case.LastUnloaded));

  // Shut down with the project active: the IDE gets back every package taken
  // out, under the name it loads it by.
  Handler().CheckLastUnloaded();
  ExpectKnownUnquoted(Case.LastUnloaded);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TQuotedForbiddenTest,
    ::testing::Values(TQuotedForbiddenCase{"+dclSpace150.bpl", {SpaceDB, Space}},
                      TQuotedForbiddenCase{"C:\\My Packages\\dclSpace150.bpl", {SpaceDB, Space}},
                      TQuotedForbiddenCase{"C:\\My Packages\\dcl*", {SpaceDB, Space}},
                      TQuotedForbiddenCase{"+dclSpace*.bpl", {SpaceDB, Space}},
                      TQuotedForbiddenCase{"+dclSpaceDB150.bpl", {SpaceDB}}));

TEST_F(TQuotedNamesTest, InstalledRequiredPackageIsNotCountedAsLoaded) {
  WriteSettings(ProjectA, "", {SpaceDB}, {});
  StartIDE();

  Handler().HandleProjectChange(ProjectA);
  EXPECT_THAT(PackageCalls(), IsEmpty());
  EXPECT_EQ(Handler().GetLastRequired(), "");

  // Nor through the options dialog.
  TStringList Required{SpaceDB};
  Handler().SetListRequired(&Required);
  Handler().ConfigChanged();
  EXPECT_EQ(Handler().GetLastRequired(), "");

  Handler().HandleProjectClose(ProjectA);
  Handler().CheckLastUnloaded();
  EXPECT_THAT(PackageCalls(), IsEmpty());
  EXPECT_TRUE(IsListed("dclSpaceDB150.bpl"));
  ExpectKnownUnquoted({SpaceDB});
}
