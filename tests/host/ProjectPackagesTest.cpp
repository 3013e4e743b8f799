// The IDE's own switch by a project's options: while a project is active, the
// design packages its <Excluded_Packages> name are not loaded; leaving it
// loads them again; Known Packages, the user's install list, never changes.
#include "HostFixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class TProjectPackagesTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    BuildDefaultMachine();
    // A design package that requires the IDE's database designers.
    Machine().AddPackage("C:\\Acme\\Bpl\\dclAcmeDB150.bpl", "dclAcmeDB", "Acme Data Designers",
                         false, false, {"designide150.bpl", "dcldb150.bpl", "dclAcme150.bpl"});
    Machine().SetEnvironment("PATH", "C:\\Windows\\System32;$(BDSBIN);C:\\Acme\\Bpl");
    Machine().AddKnownPackage("C:\\Acme\\Bpl\\dclAcme150.bpl", "Acme Components");
    Machine().AddKnownPackage("C:\\Acme\\Bpl\\dclAcmeDB150.bpl", "Acme Data Designers");
    Machine().AddProject("C:\\Work\\Office.dproj",
                         {{"$(BDSBIN)\\dcldb150.bpl", "Embarcadero Database Components"},
                          {"%BDSBIN%\\dclstd150.bpl", "Embarcadero Standard Components"},
                          {"C:\\Acme\\Bpl\\AcmeR150.bpl", "a runtime package: never excluded"},
                          {"$(BDS)\\bin\\dclgone150.bpl", "not installed"}});
    Machine().AddProject("C:\\Work\\Data.cbproj",
                         {{"$(BDS)\\bin\\dcldb150.bpl", "Embarcadero Database Components"}});
    Machine().AddProject("C:\\Work\\Plain.dproj");
    StartIDE();
    Known = KnownNames();
  }

  // The IDE's own steps since the last call, as the session shows them.
  std::vector<String> Steps() {
    std::vector<String> Result;
    for (size_t I = Seen; I < IDE().Trace().size(); ++I)
      if (IDE().Trace()[I].Kind == TTraceKind::ProjectOptions)
        Result.push_back(IDE().Trace()[I].ToString());
    Seen = IDE().Trace().size();
    return Result;
  }

  std::vector<String> Known;
  size_t Seen = 0;
};

const String Bin = String(hostfix::Bin) + "\\";

}  // namespace

TEST_F(TProjectPackagesTest, ExcludedPackagesGoWhileTheProjectIsActiveAndComeBackAfter) {
  Steps();
  IDE().Open("C:\\Work\\Office.dproj");
  EXPECT_THAT(
      Steps(),
      ElementsAre(
          "ide: unload C:\\Acme\\Bpl\\dclAcmeDB150.bpl: ok (excluded by C:\\Work\\Office.dproj)",
          "ide: unload " + Bin + "dcldb150.bpl: ok (excluded by C:\\Work\\Office.dproj)",
          "ide: unload " + Bin + "dclstd150.bpl: ok (excluded by C:\\Work\\Office.dproj)"));
  EXPECT_THAT(Listed(), Not(Contains("dcldb150.bpl")));
  EXPECT_THAT(Listed(), Contains("AcmeR150.bpl"));
  EXPECT_EQ(KnownNames(), Known);

  IDE().Add("C:\\Work\\Plain.dproj");
  EXPECT_THAT(
      Steps(),
      ElementsAre("ide: load " + Bin + "dclstd150.bpl: ok (C:\\Work\\Office.dproj left)",
                  "ide: load " + Bin + "dcldb150.bpl: ok (C:\\Work\\Office.dproj left)",
                  "ide: load C:\\Acme\\Bpl\\dclAcmeDB150.bpl: ok (C:\\Work\\Office.dproj left)"));
  EXPECT_EQ(KnownNames(), Known);

  // Closing the active project lifts its options before the notifiers hear it.
  IDE().Activate("C:\\Work\\Office.dproj");
  Steps();
  IDE().Close("C:\\Work\\Office.dproj");
  const std::vector<String> Back = Steps();
  ASSERT_EQ(Back.size(), 3u);
  EXPECT_EQ(Back.front(), "ide: load " + Bin + "dclstd150.bpl: ok (C:\\Work\\Office.dproj left)");
  EXPECT_THAT(Listed(), Contains("dclAcmeDB150.bpl"));
  EXPECT_EQ(KnownNames(), Known);
}

namespace {

// Notes, each time it hears a project become active, whether the IDE lists
// its database designers.
class TListWatcher : public TNotifierObject, public virtual IOTAIDENotifier {
 public:
  TListWatcher(std::function<bool()> AListed, std::vector<bool>& ASeen)
      : FListed(std::move(AListed)), FSeen(ASeen) {}
  void FileNotification(TOTAFileNotification Code, const String&, bool&) override {
    if (Code == ofnActiveProjectChanged) FSeen.push_back(FListed());
  }
  void BeforeCompile(const DelphiInterface<IOTAProject>&, bool&) override {}
  void AfterCompile(bool) override {}

 private:
  std::function<bool()> FListed;
  std::vector<bool>& FSeen;
};

}  // namespace

// The IDE lifts the previous project's options before it tells its notifiers
// and applies the new one's after, so a notifier always finds the packages
// the user installed, whichever project was active before.
TEST_F(TProjectPackagesTest, NotifiersHearASwitchBetweenTheOldOptionsAndTheNew) {
  std::vector<bool> DatabaseListed;
  Services()->AddNotifier(DelphiInterface<IOTAIDENotifier>(new TListWatcher(
      [this] {
        const std::vector<String> Names = Listed();
        return std::find(Names.begin(), Names.end(), "dcldb150.bpl") != Names.end();
      },
      DatabaseListed)));
  IDE().Open("C:\\Work\\Data.cbproj");
  EXPECT_THAT(Listed(), Not(Contains("dcldb150.bpl")));
  IDE().Add("C:\\Work\\Office.dproj");
  IDE().Activate("C:\\Work\\Data.cbproj");
  IDE().Close("C:\\Work\\Data.cbproj");
  EXPECT_THAT(DatabaseListed, ElementsAre(true, true, true, true));
  EXPECT_THAT(Listed(), Not(Contains("dcldb150.bpl")));  // Office's options apply
}

TEST_F(TProjectPackagesTest, AProjectWithTheSameExclusionsGetsTheSameListWhateverCameBefore) {
  IDE().Open("C:\\Work\\Data.cbproj");
  const std::vector<String> Direct = Listed();
  IDE().Open("C:\\Work\\Office.dproj");
  IDE().Add("C:\\Work\\Data.cbproj");
  // The same packages; their order is the order they came back in.
  EXPECT_THAT(Listed(), ::testing::UnorderedElementsAreArray(Direct));
  IDE().Add("C:\\Work\\Plain.dproj");
  IDE().Quit();
  EXPECT_EQ(KnownNamesOnDisk(), Known);
}

TEST_F(TProjectPackagesTest, EachOpenProjectSaysWhatItsOptionsExclude) {
  IDE().Open("C:\\Work\\Data.cbproj");
  IDE().Add("C:\\Work\\Plain.dproj");
  EXPECT_THAT(IDE().ExcludedPackages("C:/Work/Data.cbproj"),
              ElementsAre(TExcludedPackage{"$(BDS)\\bin\\dcldb150.bpl",
                                           "Embarcadero Database Components"}));
  EXPECT_THAT(IDE().ExcludedPackages("C:\\Work\\Plain.dproj"), IsEmpty());
}
