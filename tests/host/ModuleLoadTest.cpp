// Packages that are real shared libraries: package information from the
// module's resources, Register and Finalize, the module's own calls marked as
// its own, and what a module cannot do or leaves behind.
#include "HostFixture.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"
#include "TestFiles.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const String Fixture = "C:\\Addins\\HostFixture.bpl";

}  // namespace

class TModuleLoadTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    BuildDefaultMachine();
    Machine().WriteFileBytes(Fixture, FixtureBytes(VELMORAN_HOST_FIXTURES "/HostFixture.bpl"));
    Machine().WriteFileBytes("C:\\Addins\\NoPackageInfo.bpl",
                             FixtureBytes(VELMORAN_HOST_FIXTURES "/NoPackageInfo.bpl"));
  }
  // A fixture module's bytes; a missing one fails the test that needs it.
  static TBytes FixtureBytes(const String& Path) {
    TBytes Data = ReadHostBytes(Path);
    if (Data.empty()) ADD_FAILURE() << "missing fixture " << Path;
    return Data;
  }
  // FIXTURE_LOG as the module's changes of it were traced, split at '|'.
  std::vector<String> ModuleLog() {
    String Last;
    for (const TTraceEvent& E : IDE().Trace())
      if (E.Kind == TTraceKind::Environment && E.Subject == "FIXTURE_LOG") Last = E.Detail;
    return Last.empty() ? std::vector<String>{} : SplitString(Last, '|');
  }
  TLog Other;  // outlives the IDE, which frees the recorders it still holds
};

TEST_F(TModuleLoadTest, LoadsRegistersAndFinalizesAModule) {
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage(Fixture));
  TPackageRecord R = IDE().Packages().back();
  EXPECT_TRUE(R.IsModule);
  EXPECT_EQ(R.Name, "HostFixture");
  EXPECT_EQ(R.Description, "Host Fixture Package");
  EXPECT_FALSE(R.RunOnly);
  EXPECT_EQ(KnownNames().back(), Fixture);
  ASSERT_EQ(IDE().AboutEntries().size(), 1u);

  IDE().Notify(7, "C:\\x.bpl");
  // The module's own host calls are marked as made by it.
  const TTraceEvent& Add =
      *std::find_if(IDE().Trace().begin(), IDE().Trace().end(),
                    [](const TTraceEvent& E) { return E.Kind == TTraceKind::NotifierAdd; });
  EXPECT_EQ(Add.Module, "HostFixture.bpl");

  ASSERT_TRUE(PackageServices()->UnloadPackage("hostfixture.bpl"));
  EXPECT_THAT(ModuleLog(), ElementsAre("register " + Fixture, "notify 7 C:\\x.bpl", "finalize",
                                       "notifier freed", "finalized"));
  EXPECT_TRUE(IDE().AboutEntries().empty());
  EXPECT_TRUE(IDE().Console().empty()) << IDE().Console().front();
  EXPECT_THAT(KnownNamesOnDisk(), ::testing::Not(::testing::Contains(Fixture)));
  // Loading it again starts it afresh.
  ASSERT_TRUE(PackageServices()->LoadPackage(Fixture));
  EXPECT_EQ(ModuleLog().back(), "register " + Fixture);
}

// A registry that refuses the Known Packages value does not undo the load:
// the caller is told it succeeded, and a module is still registered.
TEST_F(TModuleLoadTest, ARefusedKnownPackagesWriteIsShownAndTheLoadStands) {
  StartIDE();
  Registry::SetReadOnlyKey(hostfix::KnownKey);
  bool Loaded = false;
  EXPECT_NO_THROW(Loaded = PackageServices()->LoadPackage(Fixture));
  Registry::SetReadOnlyKey("");
  EXPECT_TRUE(Loaded);
  EXPECT_EQ(IDE().Packages().back().ShortFileName, "HostFixture.bpl");
  EXPECT_EQ(ModuleLog().back(), "register " + Fixture);
  ASSERT_EQ(IDE().Console().size(), 1u);
  EXPECT_THAT(IDE().Console()[0], HasSubstr("ERegistryException: Failed to set data"));
  EXPECT_THAT(KnownNamesOnDisk(), ::testing::Not(::testing::Contains(Fixture)));
}

TEST_F(TModuleLoadTest, AModuleCannotUnloadItself) {
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage(Fixture));
  IDE().Notify(7, "unload-self");
  EXPECT_EQ(ModuleLog().back(), "unload-self refused");
  EXPECT_EQ(IDE().LastUnload().Refusal, TUnloadRefusal::RunningCode);
  EXPECT_EQ(IDE().Packages().back().ShortFileName, "HostFixture.bpl");
}

TEST_F(TModuleLoadTest, KnownModuleStartsWithTheIDEAndFinalizesAtQuit) {
  Machine().AddKnownPackage(Fixture, "Host Fixture Package");
  TBytes Registry = Machine().RegistryFileBytes();
  StartIDE();
  EXPECT_EQ(IDE().Packages().back().FileName, Fixture);
  IDE().Quit();
  EXPECT_EQ(ModuleLog().back(), "finalized");
  EXPECT_EQ(Machine().RegistryFileBytes(), Registry);
}

TEST_F(TModuleLoadTest, AFailingRegisterIsShownAndThePackageStaysLoaded) {
  StartIDE();
  SetEnvironmentVariable("FIXTURE_MODE", "throw");
  ASSERT_TRUE(PackageServices()->LoadPackage(Fixture));
  EXPECT_THAT(IDE().Console(), ElementsAre("EInvalidCast: Register failed on purpose"));
  EXPECT_EQ(IDE().Packages().back().ShortFileName, "HostFixture.bpl");
  EXPECT_TRUE(PackageServices()->UnloadPackage(Fixture));
}

TEST_F(TModuleLoadTest, LeftoverRegistrationsAreReportedAndNeverCalledAgain) {
  StartIDE();
  SetEnvironmentVariable("FIXTURE_MODE", "dangle");
  ASSERT_TRUE(PackageServices()->LoadPackage(Fixture));
  EXPECT_EQ(IDE().ProjectMenu()[3].Caption, "Fixture Command");
  ASSERT_TRUE(PackageServices()->UnloadPackage(Fixture));
  ASSERT_EQ(IDE().Console().size(), 2u);
  EXPECT_THAT(IDE().Console()[0],
              HasSubstr("Dangling registration: IDE notifier #0 of HostFixture.bpl"));
  EXPECT_THAT(IDE().Console()[1],
              HasSubstr("Dangling registration: menu item \"Fixture Command\""));
  // Its code is gone: nothing reaches it any more, the menu lost the item.
  IDE().Notify(7, "C:\\x.bpl");
  EXPECT_EQ(ModuleLog().back(), "finalized");
  EXPECT_EQ(IDE().ProjectMenu().size(), 4u);
}

TEST_F(TModuleLoadTest, ASharedLibraryWithoutPackageInformationIsNoPackage) {
  StartIDE();
  try {
    PackageServices()->LoadPackage("C:\\Addins\\NoPackageInfo.bpl");
    ADD_FAILURE() << "loaded";
  } catch (const EPackageError& E) {
    EXPECT_EQ(E.GetMessage(),
              "Can't load package C:\\Addins\\NoPackageInfo.bpl.\n"
              "C:\\Addins\\NoPackageInfo.bpl is not a valid package: the module has no package "
              "information.");
  }
  EXPECT_EQ(Listed().size(), 5u);
}

// A module notifier the module removes in its finalization, released "later":
// it must still go while the module's code is loaded, even when the unload
// itself runs inside a call into other code.
TEST_F(TModuleLoadTest, LaterReleasesOfAModuleRunBeforeItsCodeIsUnloaded) {
  Machine().SetOption("ReleaseNotifiersLater", "1");
  Machine().AddProject("C:\\W\\A.dproj");
  StartIDE();
  IDE().Open("C:\\W\\A.dproj");
  ASSERT_TRUE(PackageServices()->LoadPackage(Fixture));
  auto* Unloader = new TRecordingIDENotifier(Other);
  Unloader->OnNotify = [this](TOTAFileNotification, const String&) {
    EXPECT_TRUE(PackageServices()->UnloadPackage(Fixture));
  };
  Services()->AddNotifier(DelphiInterface<IOTAIDENotifier>(Unloader));
  IDE().Notify(7, "C:\\go.bpl");
  EXPECT_THAT(ModuleLog(), ElementsAre("register " + Fixture, "notify 7 C:\\go.bpl", "finalize",
                                       "notifier freed", "finalized", "module notifier freed"));
  IDE().Close("C:\\W\\A.dproj");
  EXPECT_TRUE(IDE().Console().empty()) << IDE().Console().front();
}
