// The record the handler keeps for a session that never reaches its write-back,
// and the repair at the next start: a whole record is carried out as the
// write-back and the project's close would have done it, anything else is
// dropped without touching Known Packages.
#include <gmock/gmock.h>

#include "HandlerFixture.h"
#include "System.Win.Registry.h"

using namespace fixture;
using ::testing::ElementsAre;

namespace {

const char* const AddinKey = "Software\\Embarcadero\\BDS\\18.0\\PackageVelmoran";

// The record as a killed session left it, in the add-in's own form.
String Record(const std::vector<String>& Lines) {
  TStringList List;
  for (const String& Line : Lines) List.Add(Line);
  return List.GetCommaText();
}

bool ValueExists(const char* Name, String* Data = nullptr) {
  TRegistry Registry;
  if (!Registry.OpenKey(AddinKey, false) || !Registry.ValueExists(Name)) return false;
  if (Data) *Data = Registry.ReadString(Name);
  return true;
}

}  // namespace

class TUnfinishedSessionTest : public THandlerTest {
 protected:
  // The machine as a session killed with project A active leaves it: the
  // Acme packages unloaded for A (their values gone), Widget loaded for it
  // (its value there, so the start-up loads it).
  void KilledWithAActive(const String& ARecord) {
    Machine().RemoveKnownPackage(Acme);
    Machine().RemoveKnownPackage(AcmeDB);
    Machine().AddKnownPackage(Widget, "Widgets");
    Machine().SetRegistryValue(AddinKey, "Pending write-back", ARecord);
  }
};

TEST_F(TUnfinishedSessionTest, AWholeRecordIsRepairedOnceBeforeAnyProject) {
  KilledWithAActive(Record({"PackageVelmoran 1", String("restore|") + Acme + "|Acme Components",
                            String("restore|") + AcmeDB + "|Acme Data Access",
                            String("loaded|") + Widget, "end"}));
  StartIDE();
  String Data;
  EXPECT_TRUE(FindKnown(Acme, Data));
  EXPECT_EQ(Data, "Acme Components");
  EXPECT_TRUE(FindKnown(AcmeDB, Data));
  EXPECT_EQ(Data, "Acme Data Access");
  EXPECT_FALSE(FindKnown(Widget, Data));
  EXPECT_TRUE(IsListed("dclAcmeDB150.bpl"));
  EXPECT_FALSE(IsListed("dclWidget150.bpl"));
  EXPECT_FALSE(ValueExists("Pending write-back"));
  ASSERT_TRUE(ValueExists("Last repair", &Data));
  EXPECT_EQ(Data, String("Known Packages repaired after a session that did not end in order: "
                         "restored ") +
                      Acme + ", " + AcmeDB + "; taken out (loaded for a project only) " + Widget +
                      ".");
}

TEST_F(TUnfinishedSessionTest, ARecordThatIsNotWholeChangesNothingAndGoes) {
  const String Restore = String("restore|") + Acme + "|Acme Components";
  const String Cases[] = {
      Record({"PackageVelmoran 1", Restore}),                    // cut before its end
      Record({"PackageVelmoran 1", "restore|C:\\Half", "end"}),  // a line cut short
      Record({"PackageVelmoran 9", Restore, "end"}),             // another format
      Record({"PackageVelmoran 1", String("unload|") + Acme, "end"}),
      "\"PackageVelmoran 1\",\"restore|C:\\Acme",
  };
  for (const String& Case : Cases) {
    SCOPED_TRACE(Case);
    TearDown();
    SetUp();
    KilledWithAActive(Case);
    StartIDE();
    String Data;
    EXPECT_FALSE(FindKnown(Acme, Data));
    EXPECT_TRUE(FindKnown(Widget, Data));
    EXPECT_TRUE(IsListed("dclWidget150.bpl"));
    EXPECT_FALSE(ValueExists("Pending write-back"));
    EXPECT_FALSE(ValueExists("Last repair"));
  }
}

TEST_F(TUnfinishedSessionTest, ASwitchKeepsTheRecordAndAnOrderlyWriteBackClearsIt) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {"+dclAcme150.bpl"});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  String Data;
  ASSERT_TRUE(ValueExists("Pending write-back", &Data));
  EXPECT_EQ(Data, Record({"PackageVelmoran 1", String("restore|") + Acme + "|Acme Components",
                          String("restore|") + AcmeDB + "|Acme Data Access",
                          String("loaded|") + Widget, "end"}));
  Handler().CheckLastUnloaded();
  EXPECT_FALSE(ValueExists("Pending write-back"));
}

// Killed while AcmeDB loaded for a project, bringing in Acme; an installer
// added Widget before the next start. A value the key did not hold before
// the loads goes only when it still holds what the IDE wrote for them or for
// a requirement they brought in: Widget stays, and so does a value edited
// since, or any value when the boundary says nothing sure. A load the kill
// cut short, before AcmeDB itself was listed, still proves Acme its own.
TEST_F(TUnfinishedSessionTest, AKilledLoadTakesOutOnlyTheValuesItsLoadsWrote) {
  struct TCase {
    const char* What;
    std::vector<String> Boundary;
    const char* AcmeData;
    bool AcmeTakenOut;
    bool AcmeDBLoaded = true;
  } Cases[] = {
      {"count and last name",
       {"PackageVelmoran 2", "known|1|$(BDS)\\bin\\dclstd150.bpl"},
       "Acme Components",
       true},
      {"a value before the last gone since",
       {"PackageVelmoran 2", "known|2|$(BDS)\\bin\\dclstd150.bpl"},
       "Acme Components",
       true},
      {"the last one gone",
       {"PackageVelmoran 2", "known|1|C:\\Gone\\dclGone150.bpl"},
       "Acme Components",
       false},
      {"no values before, yet a last one",
       {"PackageVelmoran 2", "known|0|C:\\Gone\\x.bpl"},
       "Acme Components",
       false},
      {"every value before, the older form",
       {"PackageVelmoran 1", "known|$(BDS)\\bin\\dclstd150.bpl"},
       "Acme Components",
       true},
      {"Acme's value edited since",
       {"PackageVelmoran 2", "known|1|$(BDS)\\bin\\dclstd150.bpl"},
       "Acme (switched off)",
       false},
      {"AcmeDB's load cut short",
       {"PackageVelmoran 2", "known|1|$(BDS)\\bin\\dclstd150.bpl"},
       "Acme Components",
       true,
       false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TearDown();
    SetUp();
    Machine().RemoveKnownPackage(Acme);
    Machine().RemoveKnownPackage(AcmeDB);
    Machine().AddKnownPackage(Acme, Case.AcmeData);
    if (Case.AcmeDBLoaded) Machine().AddKnownPackage(AcmeDB, "Acme Data Access");
    Machine().AddKnownPackage(Widget, "Widgets");
    std::vector<String> Lines = Case.Boundary;
    Lines.push_back(String("loaded|") + AcmeDB);
    Lines.emplace_back("end");
    Machine().SetRegistryValue(AddinKey, "Pending write-back", Record(Lines));
    StartIDE();
    String Data;
    EXPECT_FALSE(FindKnown(AcmeDB, Data));
    EXPECT_FALSE(IsListed("dclAcmeDB150.bpl"));
    EXPECT_EQ(FindKnown(Acme, Data), !Case.AcmeTakenOut);
    EXPECT_TRUE(FindKnown(Widget, Data));
    EXPECT_TRUE(IsListed("dclWidget150.bpl"));
    EXPECT_TRUE(FindKnown("$(BDS)\\bin\\dclstd150.bpl", Data));
    EXPECT_FALSE(ValueExists("Pending write-back"));
  }
}
