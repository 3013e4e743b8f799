// The add-in as the IDE sees it from outside: its splash and About entries,
// its registrations and their taking back, with the IDE numbering from 0 or 1.
#include "AddinMachine.h"

namespace addin_test {
namespace {

constexpr const char* Description =
    "Enables the IDE to handle project specific design packages.\r\n\r\n" VELMORAN_TEST_COPYRIGHT;

// Some pixels fully transparent, some opaque: the image kept its alpha.
void ExpectAlphaImage(const TPixelImage& Image, int Size) {
  ASSERT_EQ(Image.Width, Size);
  ASSERT_EQ(Image.Height, Size);
  bool Transparent = false, Opaque = false;
  for (uint32_t Pixel : Image.Pixels) {
    Transparent |= (Pixel >> 24) == 0;
    Opaque |= (Pixel >> 24) == 0xFF;
  }
  EXPECT_TRUE(Transparent);
  EXPECT_TRUE(Opaque);
}

using Registration = AddinMachine;

TEST_F(Registration, AboutBoxShowsTitleWithTheBuildsVersionDescriptionAndThe48PixelImage) {
  auto About = IDE->AboutEntries();
  ASSERT_EQ(About.size(), 1u);
  EXPECT_EQ(About[0].Title, "Package Velmoran V" VELMORAN_TEST_VERSION);
  EXPECT_EQ(About[0].Description, Description);
  ExpectAlphaImage(About[0].Image, 48);
}

TEST_F(Registration, SplashScreenShowsTheTitleWithThe24PixelImage) {
  auto Splash = IDE->SplashEntries();
  ASSERT_EQ(Splash.size(), 1u);
  EXPECT_EQ(Splash[0].Caption, "Package Velmoran V" VELMORAN_TEST_VERSION);
  ExpectAlphaImage(Splash[0].Image, 24);
}

TEST_F(Registration, UnloadingTakesEverythingBackAndTheModuleRegistersAfreshWhenLoadedAgain) {
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  EXPECT_TRUE(IDE->AboutEntries().empty());
  for (const TMenuEntry& Entry : IDE->ProjectMenu()) EXPECT_NE(Entry.Caption, "Package Velmoran");
  EXPECT_EQ(IDE->SplashEntries().size(), 1u);  // the splash entry is never taken back
  ExpectNoDanglingRegistration();

  ASSERT_TRUE(IDE->LoadPackage(AddinPath));
  EXPECT_EQ(IDE->AboutEntries().size(), 1u);
  ExpectNoErrorRaised();
}

// The IDE numbers registrations from 0, as the real one does, or from 1.
class RegistrationIndexes : public AddinMachine, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<std::pair<String, String>> Options() const override {
    return {{"FirstNotifierIndex", IntToStr(GetParam())}};
  }
};

TEST_P(RegistrationIndexes, EveryRegistrationIsTakenBackUnderItsOwnIndex) {
  IDE->Quit();
  IDE->Start();  // the trace now holds this start's registrations only
  ASSERT_EQ(Events(TTraceKind::AboutAdd).size(), 1u);
  ASSERT_EQ(Events(TTraceKind::NotifierAdd).size(), 1u);
  const String First = IntToStr(GetParam());
  EXPECT_EQ(Events(TTraceKind::AboutAdd)[0].Detail, First);
  EXPECT_EQ(Events(TTraceKind::NotifierAdd)[0].Detail, First);

  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  auto AboutRemoved = Events(TTraceKind::AboutRemove);
  auto NotifierRemoved = Events(TTraceKind::NotifierRemove);
  ASSERT_EQ(AboutRemoved.size(), 1u);
  ASSERT_EQ(NotifierRemoved.size(), 1u);
  EXPECT_EQ(AboutRemoved[0].Detail, First);
  EXPECT_TRUE(AboutRemoved[0].Ok);
  EXPECT_EQ(NotifierRemoved[0].Subject, "IDE");
  EXPECT_EQ(NotifierRemoved[0].Detail, First);
  EXPECT_TRUE(NotifierRemoved[0].Ok);
  ExpectNoDanglingRegistration();
}

INSTANTIATE_TEST_SUITE_P(FirstIndex, RegistrationIndexes, ::testing::Values(0, 1));

// The same sources built with other version resources.
struct VersionCase {
  const char* Module;
  const char* Title;
};

class ModuleVersions : public AddinMachine, public ::testing::WithParamInterface<VersionCase> {
 protected:
  String ModulePath() const override { return GetParam().Module; }
};

TEST_P(ModuleVersions, TitleTakesMajorMinorReleaseOfTheProductVersion) {
  auto About = IDE->AboutEntries();
  ASSERT_EQ(About.size(), 1u);
  EXPECT_EQ(About[0].Title, GetParam().Title);
  ASSERT_EQ(IDE->SplashEntries().size(), 1u);
  EXPECT_EQ(IDE->SplashEntries()[0].Caption, GetParam().Title);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ModuleVersions,
    ::testing::Values(
        // Product version 2.7.3.9, file version 9.8.7.6: only the product's counts.
        VersionCase{VELMORAN_ADDIN_OTHER_VERSION, "Package Velmoran V2.7.3"},
        VersionCase{VELMORAN_ADDIN_NO_VERSION, "Package Velmoran V1.0.0"}));

// A failure inside Register: what was registered is taken back, and the
// finalization later finds no instance.
class FailedRegistration : public AddinMachine {
 protected:
  bool InstallAtStart() const override { return false; }
};

TEST_F(FailedRegistration, TakesBackWhatWasRegisteredAndLeavesNothingForTheFinalization) {
  // A settings file the handler cannot read makes the start-up switch fail.
  std::filesystem::remove(std::filesystem::path(Root.Path()) / "drive_c" / "Work" / "One.velmrn");
  Builder->MakeDirectory("C:\\Work\\One.velmrn");
  IDE->Open(OnePath);
  IDE->ClearTrace();

  IDE->LoadPackage(AddinPath);
  ASSERT_FALSE(Events(TTraceKind::Error).empty());
  EXPECT_TRUE(IDE->AboutEntries().empty());
  for (const TMenuEntry& Entry : IDE->ProjectMenu()) EXPECT_NE(Entry.Caption, "Package Velmoran");
  // The project notifier attached before the failure is detached again.
  ASSERT_FALSE(Events(TTraceKind::NotifierAdd).empty());
  ExpectEveryNotifierRemoved();

  IDE->ClearTrace();
  IDE->Quit();
  EXPECT_TRUE(Events(TTraceKind::Error).empty());
}

}  // namespace
}  // namespace addin_test
