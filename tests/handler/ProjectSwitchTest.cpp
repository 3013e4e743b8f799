// The switch between projects and the close of the active one, seen from the
// IDE: which packages are unloaded and loaded, in which order, and what the
// handler remembers for undoing it.
#include <gmock/gmock.h>

#include "HandlerFixture.h"
#include "System.SysUtils.h"

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TProjectSwitchTest = THandlerTest;

TEST_F(TProjectSwitchTest, ForbiddenGoAfterTheirDependantsThenRequiredAreLoaded) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();

  Handler().HandleProjectChange(ProjectA);

  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclAcmeDB150.bpl", "unload dclAcme150.bpl",
                                          "load dclWidget150.bpl"));
  EXPECT_EQ(Handler().GetProjectDir(), "C:\\Work\\A");
  EXPECT_EQ(Handler().GetCurrentRequired(), Widget);
  EXPECT_EQ(Handler().GetCurrentForbidden(), Acme);
  EXPECT_EQ(Handler().GetLastRequired(), Widget);
  EXPECT_THAT(SplitComma(Handler().GetLastUnloaded()), ElementsAre(AcmeDB, Acme));
  // The runtime package the forbidden one pulled in stays.
  EXPECT_TRUE(IsListed("AcmeR150.bpl"));
  EXPECT_FALSE(IsListed("dclAcme150.bpl"));
}

TEST_F(TProjectSwitchTest, LeavingForAProjectWithoutSettingsUndoesEverything) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectB);

  // Reloaded in reverse: each package before the packages that depend on it.
  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl", "load dclAcme150.bpl",
                                          "load dclAcmeDB150.bpl"));
  EXPECT_EQ(Handler().GetLastRequired(), "");
  EXPECT_EQ(Handler().GetLastUnloaded(), "");
  EXPECT_EQ(Handler().GetProjectDir(), "C:\\Work\\B");
  EXPECT_THAT(Listed(), ElementsAre("rtl150.bpl", "vcl150.bpl", "designide150.bpl", "dclstd150.bpl",
                                    "AcmeR150.bpl", "dclAcme150.bpl", "dclAcmeDB150.bpl"));
}

TEST_F(TProjectSwitchTest, CloseUndoesOnceAndASecondCloseCallsNothing) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  const String Forbidden = Handler().GetCurrentForbidden();
  IDE().ClearTrace();

  Handler().HandleProjectClose(ProjectA);
  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl", "load dclAcme150.bpl",
                                          "load dclAcmeDB150.bpl"));
  EXPECT_EQ(Handler().GetLastRequired(), "");
  EXPECT_EQ(Handler().GetLastUnloaded(), "");
  // Closing keeps what was read for the project.
  EXPECT_EQ(Handler().GetCurrentForbidden(), Forbidden);
  EXPECT_EQ(Handler().GetProjectDir(), "C:\\Work\\A");

  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectA);
  EXPECT_THAT(PackageCalls(), IsEmpty());
}

// A package both forbidden and required stays, whichever way each list names
// it: a bare name designates the package of that short file name.
struct TBothCase {
  std::vector<String> Required;
  std::vector<String> Forbidden;
  std::vector<String> Calls;
  const char* LastUnloaded;
};

std::ostream& operator<<(std::ostream& Out, const TBothCase& Case) {
  return Out << Case.Required.front() << " / " << Case.Forbidden.front();
}

class TForbiddenAndRequiredTest : public THandlerTest,
                                  public ::testing::WithParamInterface<TBothCase> {};

TEST_P(TForbiddenAndRequiredTest, StaysLoadedAndIsNotRecorded) {
  const TBothCase& Case = GetParam();
  WriteSettings(ProjectA, "", Case.Required, Case.Forbidden);
  StartIDE();

  Handler().HandleProjectChange(ProjectA);

  EXPECT_EQ(PackageCalls(), Case.Calls);
  EXPECT_EQ(Handler().GetLastUnloaded(), Case.LastUnloaded);
  EXPECT_EQ(Handler().GetLastRequired(), "");
  EXPECT_TRUE(IsListed("dclAcme150.bpl"));
  EXPECT_TRUE(IsListed("dclstd150.bpl"));

  // Nor is it in what goes back into Known Packages, and leaving the project
  // does not touch it.
  IDE().ClearTrace();
  Handler().CheckLastUnloaded();
  std::vector<String> Writes;
  if (*Case.LastUnloaded) Writes.push_back(String("write ") + AcmeDB + "=Acme Data Access");
  EXPECT_EQ(KnownPackagesCalls(), Writes);
  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectA);
  for (const String& Call : PackageCalls()) EXPECT_EQ(Call, "load dclAcmeDB150.bpl");
}

// Its dependant is still forbidden through it.
const std::vector<String> OnlyTheDependant{"unload dclAcmeDB150.bpl"};

INSTANTIATE_TEST_SUITE_P(
    Names, TForbiddenAndRequiredTest,
    ::testing::Values(TBothCase{{Acme}, {Acme}, OnlyTheDependant, AcmeDB},
                      TBothCase{{"+dclAcme150.bpl"}, {Acme}, OnlyTheDependant, AcmeDB},
                      TBothCase{{"+DCLACME150.BPL"}, {"+dclAcme*"}, OnlyTheDependant, AcmeDB},
                      TBothCase{{Acme}, {"+dclAcme*"}, OnlyTheDependant, AcmeDB},
                      TBothCase{{"$(BDSBIN)\\dclstd%LIBSUFFIX%.bpl"},
                                {"$(BDSBIN)\\dclstd%LIBSUFFIX%.bpl"},
                                {},
                                ""}));

TEST_F(TProjectSwitchTest, PackageRequiredByOneAndForbiddenByTheNextIsUnloadedOnce) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {});
  WriteSettings(ProjectB, "", {}, {"+dclWidget150.bpl"});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectB);
  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl"));
  EXPECT_EQ(Handler().GetLastRequired(), "");
  // It was A's own, not the user's: brought back when B is left, it would be
  // installed for every project.
  EXPECT_EQ(Handler().GetLastUnloaded(), "");

  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectB);
  EXPECT_THAT(PackageCalls(), ElementsAre());
  EXPECT_FALSE(IsListed("dclWidget150.bpl"));
}

TEST_F(TProjectSwitchTest, RuntimeOnlyDependantIsUnloadedButNotRemembered) {
  Machine().AddPackage("C:\\Acme\\Bpl\\AcmeReports150.bpl", "AcmeReports", "Acme Reports", true,
                       false, {"rtl150.bpl", "dclAcmeDB150.bpl"});
  WriteSettings(ProjectA, "", {}, {AcmeDB});
  StartIDE();
  ASSERT_TRUE(IDE().LoadPackage("C:\\Acme\\Bpl\\AcmeReports150.bpl"));
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectA);
  EXPECT_THAT(PackageCalls(), ElementsAre("unload AcmeReports150.bpl", "unload dclAcmeDB150.bpl"));
  EXPECT_EQ(Handler().GetLastUnloaded(), AcmeDB);

  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectA);
  EXPECT_THAT(PackageCalls(), ElementsAre("load dclAcmeDB150.bpl"));
}

TEST_F(TProjectSwitchTest, AFailingLoadOrUnloadDoesNotStopTheOthers) {
  Machine().WriteFile("C:\\Acme\\Bpl\\dclBroken150.bpl", "not a package");
  WriteSettings(ProjectA, "",
                {"+dclMissing150.bpl", "C:\\Acme\\Bpl\\dclBroken150.bpl", "Bpl\\dclWidget150.bpl"},
                {});
  StartIDE();
  // As if an earlier project had loaded these: the first cannot go while
  // dclAcmeDB150 requires it, the second is not listed at all.
  Handler().SetLastRequired(String(Acme) + ",C:\\Gone\\dclGone150.bpl," + AcmeDB);

  Handler().HandleProjectChange(ProjectA);

  EXPECT_THAT(PackageCalls(),
              ElementsAre("unload dclAcme150.bpl refused", "unload dclGone150.bpl refused",
                          "unload dclAcmeDB150.bpl", "load dclMissing150.bpl failed",
                          "load dclBroken150.bpl failed", "load dclWidget150.bpl"));
  EXPECT_TRUE(IsListed("dclWidget150.bpl"));
  // What loaded, as the IDE lists it, and nothing else: a package the
  // handler never loaded is not its own to unload when the project is left,
  // and the user may have installed it by then.
  EXPECT_THAT(SplitComma(Handler().GetLastRequired()), ElementsAre(Widget));
}

TEST_F(TProjectSwitchTest, AFailingReloadDoesNotStopTheOthers) {
  StartIDE();
  ASSERT_TRUE(IDE().UnloadPackage(AcmeDB));
  Handler().SetLastUnloaded(String(AcmeDB) + ",C:\\Gone\\dclGone150.bpl");
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectB);

  EXPECT_THAT(PackageCalls(), ElementsAre("load dclGone150.bpl failed", "load dclAcmeDB150.bpl"));
  EXPECT_EQ(Handler().GetLastUnloaded(), "");
}

TEST_F(TProjectSwitchTest, MalformedWildcardEndsTheSwitchAndKeepsWhatMustBeUndone) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  WriteSettings(ProjectB, "", {}, {"+dcl[a-"});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  const String LastRequired = Handler().GetLastRequired();
  const String LastUnloaded = Handler().GetLastUnloaded();
  IDE().ClearTrace();

  EXPECT_THROW(Handler().HandleProjectChange(ProjectB), EMaskException);

  EXPECT_THAT(PackageCalls(), IsEmpty());
  EXPECT_EQ(Handler().GetLastRequired(), LastRequired);
  EXPECT_EQ(Handler().GetLastUnloaded(), LastUnloaded);
  EXPECT_EQ(Handler().GetProjectDir(), "C:\\Work\\B");
  EXPECT_EQ(Handler().GetCurrentForbidden(), "dcl[a-");

  // A still gets undone.
  Handler().HandleProjectClose(ProjectB);
  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl", "load dclAcme150.bpl",
                                          "load dclAcmeDB150.bpl"));
}

TEST_F(TProjectSwitchTest, SwitchingTwiceToOneProjectRunsTheWholePassAgain) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectA);

  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl", "load dclWidget150.bpl"));
  EXPECT_EQ(Handler().GetLastRequired(), Widget);
}

TEST_F(TProjectSwitchTest, EmptyFileNameOnlyUndoesThePreviousProject) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  Handler().HandleProjectChange("");

  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl", "load dclAcme150.bpl",
                                          "load dclAcmeDB150.bpl"));
  EXPECT_EQ(Handler().GetProjectDir(), "");
  EXPECT_EQ(Handler().GetLastRequired(), "");
  EXPECT_EQ(Handler().GetLastUnloaded(), "");
}

TEST_F(TProjectSwitchTest, StartUpAppliesTheActiveProject) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  // The handler is made while A is already open.
  StartIDE();
  IDE().Open(ProjectA);
  TPackageHandler Second(CreateServiceContainer());
  IDE().ClearTrace();

  Second.Initialize();

  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclAcmeDB150.bpl", "unload dclAcme150.bpl",
                                          "load dclWidget150.bpl"));
  EXPECT_EQ(Second.GetLibSuffix(), "150");
  EXPECT_EQ(Second.GetBinDir(), BinDir);
  EXPECT_EQ(Second.GetLastRequired(), Widget);
}

// What the previous project had unloaded is not in the IDE's list while the
// next project's Forbidden entries are resolved; it comes back with the rest
// and must go again.
struct TForbiddenAgainCase {
  std::vector<String> Forbidden;  // of B; A forbids dclAcme150
  std::vector<String> Calls;
  std::vector<String> LastUnloaded;
};

std::ostream& operator<<(std::ostream& Out, const TForbiddenAgainCase& Case) {
  return Out << Case.Forbidden.front();
}

class TForbiddenAgainTest : public THandlerTest,
                            public ::testing::WithParamInterface<TForbiddenAgainCase> {};

TEST_P(TForbiddenAgainTest, StaysUnloadedAndIsRemembered) {
  WriteSettings(ProjectA, "", {}, {Acme});
  WriteSettings(ProjectB, "", {}, GetParam().Forbidden);
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  Handler().HandleProjectChange(ProjectB);

  EXPECT_EQ(PackageCalls(), GetParam().Calls);
  EXPECT_EQ(SplitComma(Handler().GetLastUnloaded()), GetParam().LastUnloaded);
  for (const String& Name : GetParam().LastUnloaded) EXPECT_FALSE(IsListed(ExtractFileName(Name)));

  // Shut down now: every package taken out goes back into Known Packages.
  Handler().CheckLastUnloaded();
  String Data;
  for (const String& Name : GetParam().LastUnloaded) EXPECT_TRUE(FindKnown(Name, Data)) << Name;

  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectB);
  EXPECT_TRUE(IsListed("dclAcme150.bpl"));
  EXPECT_TRUE(IsListed("dclAcmeDB150.bpl"));
}

INSTANTIATE_TEST_SUITE_P(
    Forbidden, TForbiddenAgainTest,
    ::testing::Values(TForbiddenAgainCase{{"+dclAcme150.bpl"},
                                          {"load dclAcme150.bpl", "load dclAcmeDB150.bpl",
                                           "unload dclAcmeDB150.bpl", "unload dclAcme150.bpl"},
                                          {AcmeDB, Acme}},
                      TForbiddenAgainCase{{"+dclAcmeDB*"},
                                          {"load dclAcme150.bpl", "load dclAcmeDB150.bpl",
                                           "unload dclAcmeDB150.bpl"},
                                          {AcmeDB}}));

TEST_F(TProjectSwitchTest, ForbiddenPackagePulledBackByAReloadedDependantGoesAgain) {
  WriteSettings(ProjectA, "", {}, {AcmeDB});
  WriteSettings(ProjectB, "", {}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  // Reloading dclAcmeDB150 makes the IDE load dclAcme150, which B forbids.
  Handler().HandleProjectChange(ProjectB);

  EXPECT_FALSE(IsListed("dclAcme150.bpl"));
  EXPECT_FALSE(IsListed("dclAcmeDB150.bpl"));
  // Recorded as the IDE listed it when it came back: found along PATH, where
  // its folder is spelt C:\ACME\BPL.
  EXPECT_THAT(SplitComma(Handler().GetLastUnloaded()),
              ElementsAre(AcmeDB, "C:\\ACME\\BPL\\dclAcme150.bpl"));
  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectB);
  EXPECT_THAT(PackageCalls(), ElementsAre("load dclAcme150.bpl", "load dclAcmeDB150.bpl"));
}

TEST_F(TProjectSwitchTest, SwitchingTwiceToAForbiddingProjectKeepsItsPackagesOut) {
  WriteSettings(ProjectA, "", {}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  Handler().HandleProjectChange(ProjectA);
  EXPECT_FALSE(IsListed("dclAcme150.bpl"));
  EXPECT_THAT(SplitComma(Handler().GetLastUnloaded()), ElementsAre(AcmeDB, Acme));
}
