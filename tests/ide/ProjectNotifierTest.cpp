// The project notifiers: the settings file following a project saved under a
// new name, detaching when a project closes or the add-in goes, in either of
// the IDE's release orders, and the known-packages write-back at shutdown.
#include "AddinMachine.h"

namespace addin_test {
namespace {

using ProjectRename = AddinMachine;

const std::string OneSettings = SettingsForbidding(AlphaPath);

TEST_F(ProjectRename, MovesTheSettingsFileOverAnOldOneAndTheProjectStaysWatched) {
  Builder->WriteFile("C:\\Other\\Tool.velmrn", "stale");
  IDE->Open(OnePath);
  IDE->SaveAs(OnePath, "C:\\Other\\Tool.dproj");
  EXPECT_FALSE(Builder->FileExists("C:\\Work\\One.velmrn"));
  EXPECT_EQ(Builder->ReadFile("C:\\Other\\Tool.velmrn"), OneSettings);

  // The notifier is recorded under the new name: closing detaches it there.
  IDE->ClearTrace();
  IDE->Close("C:\\Other\\Tool.dproj");
  auto Removed = Events(TTraceKind::NotifierRemove);
  ASSERT_FALSE(Removed.empty());
  EXPECT_EQ(Removed[0].Subject, "C:\\Other\\Tool.dproj");
  EXPECT_TRUE(Removed[0].Ok);
  ExpectNoErrorRaised();
}

TEST_F(ProjectRename, WithoutASettingsFileNothingIsMovedOrDeleted) {
  std::filesystem::remove(std::filesystem::path(Root.Path()) / "drive_c" / "Work" / "One.velmrn");
  Builder->WriteFile("C:\\Other\\Tool.velmrn", "kept");
  IDE->Open(OnePath);
  IDE->SaveAs(OnePath, "C:\\Other\\Tool.dproj");
  EXPECT_EQ(Builder->ReadFile("C:\\Other\\Tool.velmrn"), "kept");
  ExpectNoErrorRaised();
}

TEST_F(ProjectRename, ALetterCaseChangeKeepsTheSettingsFileUnderItsNewCase) {
  IDE->Open(OnePath);
  IDE->SaveAs(OnePath, "C:\\Work\\ONE.dproj");
  auto Names = DriveListing("Work");
  EXPECT_NE(std::find(Names.begin(), Names.end(), "ONE.velmrn"), Names.end());
  EXPECT_EQ(std::find(Names.begin(), Names.end(), "One.velmrn"), Names.end());
  EXPECT_EQ(Builder->ReadFile("C:\\Work\\ONE.velmrn"), OneSettings);
  // Recorded under the new spelling: closing it detaches the notifier.
  IDE->ClearTrace();
  IDE->Close("C:\\Work\\ONE.dproj");
  ExpectEveryNotifierRemoved();
  auto Removed = Events(TTraceKind::NotifierRemove);
  EXPECT_TRUE(
      std::any_of(Removed.begin(), Removed.end(), [](const TTraceEvent& E) { return E.Ok; }));
  ExpectNoErrorRaised();
}

TEST_F(ProjectRename, AFailedMoveIsReportedAndTheProjectKeepsItsOldSettingsFile) {
  Builder->MakeDirectory("C:\\Other\\Tool.velmrn");  // in the way of the move
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->SaveAs(OnePath, "C:\\Other\\Tool.dproj");
  auto Errors = Events(TTraceKind::Error);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].Detail.find("One.velmrn"), String::npos) << Errors[0].Detail;
  EXPECT_EQ(Builder->ReadFile("C:\\Work\\One.velmrn"), OneSettings);
  // The notifier still goes by the old name, under which the IDE finds no
  // module any more; closing the project drops the record all the same, so
  // the shutdown sees no notifier left and writes dclAlpha back.
  IDE->Close("C:\\Other\\Tool.dproj");
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  EXPECT_TRUE(IsKnown(AlphaPath));
}

TEST_F(ProjectRename, AReadOnlySettingsFileInTheWayIsKeptAndTheMoveRefused) {
  Builder->WriteFile("C:\\Other\\Tool.velmrn", "protected");
  std::filesystem::permissions(Builder->HostPath("C:\\Other\\Tool.velmrn"),
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->SaveAs(OnePath, "C:\\Other\\Tool.dproj");
  auto Errors = Events(TTraceKind::Error);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].Detail.find("Tool.velmrn"), String::npos) << Errors[0].Detail;
  EXPECT_EQ(Builder->ReadFile("C:\\Other\\Tool.velmrn"), "protected");
  EXPECT_EQ(Builder->ReadFile("C:\\Work\\One.velmrn"), OneSettings);
}

using ProjectAttach = AddinMachine;

TEST_F(ProjectAttach, ASecondOpenedNotificationIsRefusedAndItsNotifierDetachedAgain) {
  IDE->Open(OnePath);
  IDE->ClearTrace();
  IDE->Notify(ofnFileOpened, OnePath);
  auto Errors = Events(TTraceKind::Error);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Subject, "EListError");
  ExpectEveryNotifierRemoved();
  // The first notifier is still the one recorded: the add-in takes it back.
  IDE->ClearTrace();
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  auto Removed = Events(TTraceKind::NotifierRemove);
  EXPECT_TRUE(std::any_of(Removed.begin(), Removed.end(),
                          [](const TTraceEvent& E) { return E.Subject == OnePath && E.Ok; }));
  ExpectNoDanglingRegistration();
}

TEST_F(ProjectAttach, AProjectFileNamedInCapitalsIsWatchedToo) {
  IDE->Open("C:\\WORK\\ONE.DPROJ");
  auto Added = Events(TTraceKind::NotifierAdd);
  ASSERT_EQ(Added.size(), 1u);
  EXPECT_EQ(Added[0].Subject, "C:\\WORK\\ONE.DPROJ");
  IDE->Close(OnePath);
  ExpectEveryNotifierRemoved();
  ExpectNoErrorRaised();
}

TEST_F(ProjectAttach, OnlyProjectFilesWithAModuleGetANotifier) {
  IDE->ClearTrace();
  for (const char* Name :
       {"C:\\Work\\Both.groupproj", "C:\\Work\\Unit1.pas", "C:\\Work\\Gone.dproj"})
    IDE->Notify(ofnFileOpened, Name);
  EXPECT_TRUE(Events(TTraceKind::NotifierAdd).empty());
  ExpectNoErrorRaised();
}

// Loaded into an IDE with projects open already: every open project gets its
// notifier, in group order, before the start-up switch runs.
struct OpenAtLoad {
  const char* Open;  // "" for nothing
  std::vector<String> Watched;
};

class AttachAtLoad : public AddinMachine, public ::testing::WithParamInterface<OpenAtLoad> {
 protected:
  bool InstallAtStart() const override { return false; }
};

TEST_P(AttachAtLoad, EveryOpenProjectIsWatchedBeforeTheStartUpSwitch) {
  if (*GetParam().Open) IDE->Open(GetParam().Open);
  IDE->ClearTrace();
  ASSERT_TRUE(IDE->LoadPackage(AddinPath));
  std::vector<String> Watched;
  bool SwitchSeen = false;
  for (const TTraceEvent& E : IDE->Trace()) {
    if (E.Kind == TTraceKind::Unload) SwitchSeen = true;
    if (E.Kind == TTraceKind::NotifierAdd && E.Subject != "IDE") {
      EXPECT_FALSE(SwitchSeen) << E.ToString();
      Watched.push_back(E.Subject);
    }
  }
  EXPECT_EQ(Watched, GetParam().Watched);
  ExpectNoErrorRaised();
}

INSTANTIATE_TEST_SUITE_P(Projects, AttachAtLoad,
                         ::testing::Values(OpenAtLoad{GroupPath, {OnePath, TwoPath}},
                                           OpenAtLoad{OnePath, {OnePath}}, OpenAtLoad{"", {}}));

// Both orders in which the IDE may release a detached project notifier, with
// registrations numbered from 0 or from 1.
struct ReleaseCase {
  bool Later;
  int FirstIndex;
};

class ProjectNotifierRelease : public AddinMachine,
                               public ::testing::WithParamInterface<ReleaseCase> {
 protected:
  std::vector<std::pair<String, String>> Options() const override {
    return {{"ReleaseNotifiersLater", GetParam().Later ? "1" : "0"},
            {"FirstNotifierIndex", IntToStr(GetParam().FirstIndex)}};
  }
};

TEST_P(ProjectNotifierRelease, ClosingAProjectDetachesItsNotifier) {
  IDE->Open(OnePath);
  IDE->Add(TwoPath);
  IDE->Close(OnePath);
  IDE->Close(TwoPath);
  ExpectEveryNotifierRemoved();
  // Reopened, it is watched again.
  IDE->Open(OnePath);
  IDE->Close(OnePath);
  ExpectEveryNotifierRemoved();
  ExpectNoErrorRaised();
}

TEST_P(ProjectNotifierRelease, UnloadingTheAddinDetachesTheNotifiersOfOpenProjects) {
  IDE->Open(GroupPath);
  IDE->SaveAs(TwoPath, "C:\\Work\\Three.dproj");
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  auto Added = Events(TTraceKind::NotifierAdd);
  ASSERT_EQ(Added.size(), 2u);  // One and Two; the IDE notifier was added at start
  std::vector<String> Detached;
  for (const TTraceEvent& E : Events(TTraceKind::NotifierRemove))
    if (E.Ok && E.Subject != "IDE") Detached.push_back(E.Subject);
  std::sort(Detached.begin(), Detached.end());
  EXPECT_EQ(Detached, (std::vector<String>{"C:\\Work\\One.dproj", "C:\\Work\\Three.dproj"}));
  // The projects go on without the add-in.
  IDE->Close(GroupPath);
  ExpectNoErrorRaised();
}

INSTANTIATE_TEST_SUITE_P(Orders, ProjectNotifierRelease,
                         ::testing::Values(ReleaseCase{false, 0}, ReleaseCase{true, 0},
                                           ReleaseCase{false, 1}, ReleaseCase{true, 1}),
                         [](const auto& Info) {
                           return std::string(Info.param.Later ? "Later" : "During") + "From" +
                                  std::to_string(Info.param.FirstIndex);
                         });

// The add-in loaded while One is open: the start-up applies One's settings,
// and One's close is not seen as leaving the active project.
class ShutdownWriteBack : public AddinMachine {
 protected:
  bool InstallAtStart() const override { return false; }
  void OpenOneThenLoadTheAddin() {
    IDE->Open(OnePath);
    ASSERT_TRUE(IDE->LoadPackage(AddinPath));
    ASSERT_FALSE(IsListed("dclAlpha.bpl"));
    ASSERT_FALSE(IsKnown(AlphaPath));
  }
};

TEST_F(ShutdownWriteBack, RunsWhenNoProjectNotifierIsLeft) {
  OpenOneThenLoadTheAddin();
  IDE->Close(OnePath);  // detaches One's notifier
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  EXPECT_TRUE(IsKnown(AlphaPath));
  ExpectNoErrorRaised();
}

// The write-back itself is kept for shutdowns: with One open, every Known
// Packages value written comes from a package the IDE has just loaded.
TEST_F(ShutdownWriteBack, IsSkippedWhileAProjectNotifierIsStillAttached) {
  OpenOneThenLoadTheAddin();
  IDE->ClearTrace();
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  const auto& Trace = IDE->Trace();
  for (size_t I = 0; I < Trace.size(); ++I) {
    if (Trace[I].Kind != TTraceKind::RegistryWrite) continue;
    ASSERT_GT(I, 0u) << Trace[I].ToString();
    EXPECT_EQ(Trace[I - 1].Kind, TTraceKind::Load)
        << "written without a load: " << Trace[I].ToString();
  }
  ExpectNoErrorRaised();
}

// Unloading the add-in while One stays open must not lose dclAlpha for good:
// the IDE deleted its Known Packages value when the add-in unloaded it, so the
// add-in undoes One's changes as when One is left.
TEST_F(ShutdownWriteBack, TheAddinGoingWhileAProjectStaysOpenUndoesTheProjectsChanges) {
  OpenOneThenLoadTheAddin();
  ASSERT_TRUE(IDE->UnloadPackage(AddinPath));
  EXPECT_TRUE(IsListed("dclAlpha.bpl"));
  EXPECT_TRUE(IsKnown(AlphaPath));
  ExpectNoErrorRaised();
  IDE->Restart();
  EXPECT_TRUE(IsListed("dclAlpha.bpl"));
}

}  // namespace
}  // namespace addin_test
