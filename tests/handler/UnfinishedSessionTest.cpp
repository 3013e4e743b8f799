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

TEST_F(TUnfinishedSessionTest, WhatAKilledLoadBroughtInIsTakenOutWithoutItsName) {
  // Killed while Widget loaded: its value came with the load, and the record
  // holds only the values that were there before.
  KilledWithAActive(Record({"PackageVelmoran 1", "known|$(BDS)\\bin\\dclstd150.bpl",
                            String("known|") + Acme, String("known|") + AcmeDB, "end"}));
  Machine().AddKnownPackage(Acme, "Acme Components");
  Machine().AddKnownPackage(AcmeDB, "Acme Data Access");
  StartIDE();
  String Data;
  EXPECT_FALSE(FindKnown(Widget, Data));
  EXPECT_FALSE(IsListed("dclWidget150.bpl"));
  EXPECT_TRUE(FindKnown(AcmeDB, Data));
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

TEST_F(TUnfinishedSessionTest, AKilledLoadIsToldByWhereTheValuesHeldBeforeEnd) {
  // Killed while Widget loaded, with the count and last name of the values
  // there were before: Widget's value is the one after them.
  struct TCase {
    const char* Known;
    bool WidgetTakenOut;
  } Cases[] = {
      {"known|1|$(BDS)\\bin\\dclstd150.bpl", true},
      // A value before it gone since: the last one is found by its name.
      {"known|2|$(BDS)\\bin\\dclstd150.bpl", true},
      // The last one gone: nothing sure, so nothing is taken out.
      {"known|1|C:\\Gone\\dclGone150.bpl", false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Known);
    TearDown();
    SetUp();
    KilledWithAActive(Record({"PackageVelmoran 2", String("loaded|") + AcmeDB, Case.Known, "end"}));
    StartIDE();
    String Data;
    EXPECT_EQ(FindKnown(Widget, Data), !Case.WidgetTakenOut);
    EXPECT_EQ(IsListed("dclWidget150.bpl"), !Case.WidgetTakenOut);
    EXPECT_TRUE(FindKnown("$(BDS)\\bin\\dclstd150.bpl", Data));
    EXPECT_FALSE(ValueExists("Pending write-back"));
  }
}
