// The IDE notifier seen through the package moves that its notifications
// cause: One forbids dclAlpha and Two forbids dclBeta, so a switch or a close
// shows as unloads and reloads of those two.
#include "AddinMachine.h"

namespace addin_test {
namespace {

using FileNotifications = AddinMachine;

const std::vector<std::string> Nothing;

TEST_F(FileNotifications, SwitchesOnActiveProjectChangeAndUndoesOnClose) {
  IDE->Open(OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"unload dclAlpha.bpl"}));

  IDE->ClearTrace();
  IDE->Add(TwoPath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"unload dclBeta.bpl", "load dclAlpha.bpl"}));

  IDE->ClearTrace();
  IDE->Activate(TwoPath);  // already the last active project
  EXPECT_EQ(PackageMoves(), Nothing);

  // Closing the active project undoes it; the IDE then activates the other.
  IDE->ClearTrace();
  IDE->Close(TwoPath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclBeta.bpl", "unload dclAlpha.bpl"}));

  // A project that is closed once its close was handled is not undone twice.
  IDE->ClearTrace();
  IDE->Close(OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
  IDE->ClearTrace();
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), Nothing);
  ExpectNoErrorRaised();
}

TEST_F(FileNotifications, ClosesAreHeldBackWhileAGroupOpens) {
  IDE->Open(OnePath);
  IDE->ClearTrace();
  // The group's opening closes One; that is not the user leaving One, and One
  // is active again afterwards, so nothing moves at all.
  IDE->Open(GroupPath);
  EXPECT_EQ(PackageMoves(), Nothing);
  EXPECT_FALSE(IsListed("dclAlpha.bpl"));

  IDE->ClearTrace();
  IDE->Activate(TwoPath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"unload dclBeta.bpl", "load dclAlpha.bpl"}));
  ExpectNoErrorRaised();
}

TEST_F(FileNotifications, TheOpeningListIgnoresLetterCaseAndHoldsOnlyProjectsAndGroups) {
  IDE->Open(OnePath);
  IDE->ClearTrace();
  // Names no module is open under: only the opening list sees them.
  IDE->Notify(ofnFileOpening, "C:\\Work\\Unit1.pas");
  IDE->Notify(ofnFileClosing, "C:\\Work\\Unit1.pas");
  IDE->Notify(ofnFileOpening, "C:\\Other\\New.DPROJ");
  IDE->Notify(ofnFileOpening, "C:\\Other\\Set.groupproj");
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), Nothing);
  IDE->Notify(ofnFileOpened, "c:\\other\\new.dproj");
  IDE->Notify(ofnFileOpened, "C:\\Other\\Never.dproj");
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), Nothing);  // Set.groupproj still opening
  IDE->Notify(ofnFileOpened, "C:\\OTHER\\SET.GROUPPROJ");
  IDE->Notify(ofnFileClosing, "c:\\work\\one.dproj");  // the last project test is exact
  EXPECT_EQ(PackageMoves(), Nothing);
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
  ExpectNoErrorRaised();
}

// Which announced openings hold back the close of the active project until the
// same name, in any letter case, is reported opened.
struct OpeningCase {
  const char* Opening;
  const char* Opened;
  bool HoldsBackCloses;
};

class OpeningList : public AddinMachine, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningList, OnlyProjectsAndGroupsHoldBackCloses) {
  const OpeningCase& Case = GetParam();
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->Notify(ofnFileOpening, Case.Opening);
  IDE->Notify(ofnFileClosing, OnePath);
  if (Case.HoldsBackCloses) {
    EXPECT_EQ(PackageMoves(), Nothing);
    IDE->Notify(ofnFileOpened, Case.Opened);
    IDE->Notify(ofnFileClosing, OnePath);
  }
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
  ExpectNoErrorRaised();
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpeningList,
    ::testing::Values(OpeningCase{"C:\\Other\\New.dproj", "C:\\Other\\New.dproj", true},
                      OpeningCase{"C:\\Other\\New.DPROJ", "c:\\other\\new.dproj", true},
                      OpeningCase{"C:\\Other\\Set.GroupProj", "C:\\OTHER\\SET.GROUPPROJ", true},
                      OpeningCase{"C:\\Other\\Unit1.pas", "", false},
                      OpeningCase{"C:\\Other\\New.dproj.bak", "", false},
                      OpeningCase{"C:\\Other\\New.dprojx", "", false},
                      OpeningCase{"C:\\Set.groupproj\\Readme", "", false}));

TEST_F(FileNotifications, OpeningTheSameProjectTwiceIsRefusedAndLeavesTheListAsItWas) {
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->Notify(ofnFileOpening, "C:\\Other\\New.dproj");
  IDE->Notify(ofnFileOpening, "C:\\OTHER\\new.dproj");
  auto Errors = Events(TTraceKind::Error);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Subject, "EStringListError");
  // One entry, gone with one opened notification.
  IDE->Notify(ofnFileOpened, "C:\\Other\\New.dproj");
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
}

// Once its close was handled, a project is no longer the last one: naming it
// active again is a switch like any other.
TEST_F(FileNotifications, AProjectWhoseCloseWasHandledIsSwitchedToAgain) {
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
  IDE->ClearTrace();
  IDE->Notify(ofnActiveProjectChanged, OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"unload dclAlpha.bpl"}));
  ExpectNoErrorRaised();
}

TEST_F(FileNotifications, CodesWithoutAMeaningForTheAddinDoNothing) {
  IDE->Open(OnePath);
  IDE->ClearTrace();
  for (int Code : {3, 4, 5, 6, 7, 8, 10, 11}) {
    SCOPED_TRACE(Code);
    IDE->Notify(Code, OnePath);
    IDE->Notify(Code, TwoPath);
    IDE->Notify(Code, "C:\\Other\\New.dproj");
    EXPECT_EQ(PackageMoves(), Nothing);
  }
  // None of them touched the opening list or the last project.
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
  ExpectNoErrorRaised();
}

TEST_F(FileNotifications, AnEmptyActiveProjectLeavesTheLastOneOnce) {
  IDE->Notify(ofnActiveProjectChanged, "");
  EXPECT_EQ(PackageMoves(), Nothing);
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->Notify(ofnActiveProjectChanged, "");
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"load dclAlpha.bpl"}));
  IDE->ClearTrace();
  IDE->Notify(ofnActiveProjectChanged, "");
  IDE->Notify(ofnFileClosing, OnePath);  // no longer the last project
  EXPECT_EQ(PackageMoves(), Nothing);
  ExpectNoErrorRaised();
}

// Loaded after a project was opened: the start-up applies it without it
// becoming the last project, so its close is not undone by the notifier.
class LateLoad : public AddinMachine {
 protected:
  bool InstallAtStart() const override { return false; }
};

TEST_F(LateLoad, AProjectActiveAtStartIsAppliedButItsCloseIsNotHandled) {
  IDE->Open(OnePath);
  ASSERT_TRUE(IDE->LoadPackage(AddinPath));
  EXPECT_FALSE(IsListed("dclAlpha.bpl"));
  IDE->ClearTrace();
  IDE->Notify(ofnFileClosing, OnePath);
  EXPECT_EQ(PackageMoves(), Nothing);
  ExpectNoErrorRaised();
}

}  // namespace
}  // namespace addin_test
