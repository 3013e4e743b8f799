// What every command tells the IDE notifiers and the module notifiers, in
// order, and how registrations are indexed and released.
#include "HostFixture.h"
#include "System.SysUtils.Strings.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Runs IDE commands against a prepared machine and compares the lines that recording notifiers
// append to a log with the exact sequence expected. The fixture writes projects and groups, starts
// the IDE and registers one IDE-wide recorder; a test that also wants a module's own events
// attaches a second recorder once that project is open. Clearing the log after the preparatory
// commands leaves just the events under test. Tests of registration indexes and release restart
// the IDE to change an option, and then use a log of their own, because the fixture's recorder
// went with the first IDE.
const String A = "C:\\Work\\A\\A.dproj";
const String B = "C:\\Work\\B\\B.dproj";
const String C = "C:\\Work\\C\\C.dproj";
const String G = "C:\\Work\\All.groupproj";
const String H = "C:\\Work\\Other.groupproj";

}  // namespace

class TNotificationTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    BuildDefaultMachine();
    for (const String& P : {A, B, C}) Machine().AddProject(P);
    Machine().AddGroup(G, {"A\\A.dproj", "B\\B.dproj"});
    // A belongs to both groups, here by its full path and in G by a relative one, so switching
    // from H to G meets a project that is already open.
    Machine().AddGroup(H, {"C\\C.dproj", "C:\\Work\\A\\A.dproj"});
    StartIDE();
    AddRecorder(Log);
  }
  // A recording module notifier on the open project P.
  void Watch(const String& P) {
    // A project that is not open yields a null module. The ASSERT then leaves only this helper,
    // not the calling test, which goes on without a module recorder.
    DelphiInterface<IOTAModule> M = ModuleServices()->FindModule(P);
    ASSERT_TRUE(M) << P;
    // The interface reference handed over keeps the recorder alive from here on; the module
    // decides when it is freed, which is what the "freed module" lines show.
    M->AddNotifier(DelphiInterface<IOTAModuleNotifier>(new TRecordingModuleNotifier(Log, P)));
  }
  std::vector<String> TraceLines() {
    std::vector<String> Lines;
    for (const TTraceEvent& E : IDE().Trace()) Lines.push_back(E.ToString());
    return Lines;
  }
  TLog Log;
  TLog Other;  // for a second recorder; members outlive the IDE, which frees recorders last
};

TEST_F(TNotificationTest, OpenClosesWhatWasOpenBeforeAnnouncingTheNewProject) {
  IDE().Open(A);
  Watch(A);
  IDE().Open(B);
  // The new project is announced as opening before the old one closes, and as opened only after
  // the old one's notifier is gone. Only A is watched, so only A has "destroyed" and "freed
  // module" lines.
  EXPECT_THAT(Log, ElementsAre("opening " + A, "opened " + A, "active " + A,  //
                               "opening " + B, "closing " + A, "destroyed " + A,
                               "freed module " + A, "opened " + B, "active " + B));
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre(B));
  EXPECT_EQ(IDE().ActiveProject(), B);
}

TEST_F(TNotificationTest, GroupOpenWhileAnotherGroupIsOpen) {
  IDE().Open(H);
  Watch(C);
  Log.clear();
  IDE().Open(G);
  // H opened C and A, and both close before anything of G opens: A is closed and opened again
  // although both groups list it. C alone is watched, so A has just its "closing" line. The active
  // project is announced once, after the group itself is opened.
  EXPECT_THAT(Log, ElementsAre("opening " + G,                                         //
                               "closing " + C, "destroyed " + C, "freed module " + C,  //
                               "closing " + A,                                         //
                               "opening " + A, "opened " + A,                          //
                               "opening " + B, "opened " + B,                          //
                               "opened " + G, "active " + A));
  EXPECT_EQ(IDE().OpenGroup(), G);
  DelphiInterface<IOTAProjectGroup> Group = ModuleServices()->MainProjectGroup();
  ASSERT_TRUE(Group);
  ASSERT_EQ(Group->GetProjectCount(), 2);
  EXPECT_EQ(Group->GetProjects(1)->GetFileName(), B);
  // The first entry of the group becomes the active project.
  EXPECT_EQ(Group->GetActiveProject()->GetFileName(), A);
}

TEST_F(TNotificationTest, AddActivateCloseAndSaveAs) {
  IDE().Open(G);
  Log.clear();
  IDE().Add(C);
  IDE().Activate(B);
  Watch(B);
  // The module and its notifier stay attached through the rename; from here on the project must be
  // addressed by its new name, as the next line does.
  IDE().SaveAs(B, "C:\\Work\\B\\B2.dproj");
  IDE().Close("C:\\Work\\B\\B2.dproj");  // the active one: the first remaining follows
  IDE().Close(C);                        // not active: no change of the active project
  const String B2 = "C:\\Work\\B\\B2.dproj";
  // The IDE reports the close under the new name B2, while the module recorder prints the name it
  // was built with, hence "destroyed " + B for the same project. Adding C also makes it active,
  // which is why Activate(B) has something to change.
  EXPECT_THAT(Log, ElementsAre("opening " + C, "opened " + C, "active " + C,  //
                               "active " + B,                                 //
                               "renamed " + B2,                               //
                               "closing " + B2, "destroyed " + B, "freed module " + B,
                               "active " + A,  //
                               "closing " + C));
  // Saving under another name writes a second file and leaves the first in place.
  EXPECT_TRUE(Machine().FileExists(B2));
  EXPECT_TRUE(Machine().FileExists(B));
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre(A));
}

TEST_F(TNotificationTest, CloseGroupAndQuitCloseEverythingWithoutSwitching) {
  IDE().Open(G);
  Log.clear();
  IDE().Close(G);
  // Members close in group order and the group itself last. No "active" line appears between them,
  // although closing A by itself would hand the active role to B.
  EXPECT_THAT(Log, ElementsAre("closing " + A, "closing " + B, "closing " + G));
  EXPECT_EQ(IDE().OpenGroup(), "");
  IDE().Open(A);
  IDE().Add(B);
  Log.clear();
  IDE().Quit();
  // "freed ide" is the fixture's recorder being released; it comes after the last close, so a
  // notifier still hears every project go.
  EXPECT_THAT(Log, ElementsAre("closing " + A, "closing " + B, "freed ide"));
}

// Editors on Windows often save a group with a byte-order mark.
TEST_F(TNotificationTest, AGroupFileWithAByteOrderMarkOpensItsProjects) {
  // The literal is split after the mark because a hex escape takes all hex digits that follow:
  // "\xBFA" would read the A of the file name as part of the escape.
  const String Text =
      "\xEF\xBB\xBF"
      "A\\A.dproj\r\nB\\B.dproj\r\n";
  Machine().WriteFileBytes("C:\\Work\\Marked.groupproj", TBytes(Text.begin(), Text.end()));
  IDE().Open("C:\\Work\\Marked.groupproj");
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre(A, B));
}

TEST_F(TNotificationTest, NotifyPassesAnyCodeAndNameThrough) {
  IDE().Notify(7, "whatever.bpl");
  IDE().Notify(3, "");
  // The number and the name arrive as given; an empty name leaves just the blank after the number.
  EXPECT_THAT(Log, ElementsAre("code 7 whatever.bpl", "code 3 "));
}

TEST_F(TNotificationTest, CommandsThatCannotBeCarriedOutChangeNothing) {
  Machine().AddGroupLines("C:\\Work\\Junk.groupproj", {"A\\A.dproj", "<?>"});
  Machine().WriteFile("C:\\Work\\Broken.groupproj", "<Project>\r\n  <ItemGroup>\r\n</Project>\r\n");
  // This replaces the group H written by SetUp. The text is well-formed XML, so it gets past the
  // parser and is refused for its root element instead.
  Machine().WriteFile("C:\\Work\\Other.groupproj", "<ProjectGroup/>");
  IDE().Open(A);
  Log.clear();
  // Each case needs only to contain its expected text. Broken.groupproj is run twice to check the
  // place and the reason separately. A is open and B is not, which is what the Activate, Close,
  // Add and SaveAs cases rely on.
  const struct {
    std::function<void()> Run;
    const char* Expected;
  } Cases[] = {
      {[&] { IDE().Open("C:\\Work\\Junk.groupproj"); },
       "Junk.groupproj(2): '<?>' is not a file name"},
      {[&] { IDE().Open("C:\\Work\\Broken.groupproj"); }, "Broken.groupproj(3,"},
      {[&] { IDE().Open("C:\\Work\\Broken.groupproj"); },
       "this is not well-formed XML (mismatched tag)"},
      {[&] { IDE().Open("C:\\Work\\Other.groupproj"); },
       "Other.groupproj(1): <ProjectGroup> is no project group"},
      {[&] { IDE().Open("C:\\Work\\None.dproj"); }, "does not exist"},
      {[&] { IDE().Open("C:\\Work\\A\\A.velmrn"); }, "is not a project file (.dproj or .cbproj)"},
      {[&] { IDE().Activate(B); }, "is not open"},
      {[&] { IDE().Close(B); }, "is not open"},
      {[&] { IDE().Add(A); }, "is already open"},
      {[&] { IDE().SaveAs(B, "C:\\Work\\X.dproj"); }, "is not open"},
      {[&] { IDE().SaveAs(A, "C:\\No\\Such\\Dir\\X.dproj"); }, "Cannot save"},
      {[&] { IDE().InvokeMenu("No Such Command"); }, "There is no menu command"},
      {[&] { IDE().InvokeMenu("&Project"); }, "\"Project\" is a menu, not a command"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    try {
      Case.Run();
      ADD_FAILURE() << "carried out";
    } catch (const EIDECommandError& E) {
      EXPECT_THAT(E.GetMessage(), HasSubstr(Case.Expected));
    }
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(Log.empty()) << Log.front();
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre(A));
}

// A group opens with what it can: each entry that cannot become a project is
// said on the console, in both of the group's forms, and the rest open.
TEST_F(TNotificationTest, AGroupLeavesOutWhatCannotOpenAndSaysSo) {
  // The file has to exist, so that its entry is turned down for its extension and not for being
  // absent.
  Machine().WriteFile("C:\\Work\\A\\A.velmrn", "");
  Machine().AddProject("C:\\Work\\C\\C.cbproj");
  for (const String Group : {"Self", "Lines"}) {
    SCOPED_TRACE(Group);
    const String File = "C:\\Work\\" + Group + ".groupproj";
    // Entries 1, 7 and 8 open; 2 to 6 each fail for a different reason or in a different form. The
    // group's own name also has the wrong extension, yet it is reported as listing itself, so that
    // check comes first.
    const std::vector<String> Entries = {"A\\A.dproj",  Group + ".groupproj", "A\\Missing.dproj",
                                         "a\\a.DPROJ",  "Other.groupproj",    "A\\A.velmrn",
                                         "C\\C.cbproj", "B\\B.dproj"};
    if (Group == "Self")
      Machine().AddGroup(File, Entries);
    else
      Machine().AddGroupLines(File, Entries);
    // The console keeps growing over both rounds, so only the lines added after this count belong
    // to the group being opened.
    const size_t Before = IDE().Console().size();
    IDE().Open(File);
    EXPECT_THAT(IDE().OpenProjects(), ElementsAre(A, "C:\\Work\\C\\C.cbproj", B));
    EXPECT_EQ(IDE().ActiveProject(), A);
    const std::vector<String> Said(IDE().Console().begin() + static_cast<long>(Before),
                                   IDE().Console().end());
    // The IDE's own file gives each item's line; the old text its line number.
    const auto At = [&](int XmlLine, int TextLine) {
      // In the text form entry n stands on line n. In the XML form each entry takes three lines
      // and entry n is reported at 3n + 3: the second at 9, the third at 12, the sixth at 21.
      return File + "(" + IntToStr(Group == "Self" ? XmlLine : TextLine) + "): ";
    };
    EXPECT_THAT(Said,
                ElementsAre(At(9, 2) + "the group lists itself; that entry is passed over.",
                            At(12, 3) + "C:\\Work\\A\\Missing.dproj does not exist; the "
                                        "group opens without it.",
                            At(15, 4) + "C:\\Work\\a\\a.DPROJ is listed twice; it opens once.",
                            At(18, 5) + "'Other.groupproj' is not a project file (.dproj or "
                                        ".cbproj); the group opens without it.",
                            At(21, 6) + "'A\\A.velmrn' is not a project file (.dproj or "
                                        ".cbproj); the group opens without it."));
  }
}

TEST_F(TNotificationTest, ErrorsOutOfANotifierAreShownAndTheOthersStillHearIt) {
  TLog& Second = Other;
  // The plain pointer serves only to set OnNotify; ownership passes to the interface reference
  // given to AddNotifier below.
  auto* Thrower = new TRecordingIDENotifier(Log, "thrower");
  Thrower->OnNotify = [](TOTAFileNotification, const String&) {
    throw EIntfCastError("Interface not supported");
  };
  Services()->AddNotifier(DelphiInterface<IOTAIDENotifier>(Thrower));
  // Registered after the thrower, so its line in Second shows that the exception did not end the
  // round.
  AddRecorder(Second, "second");
  IDE().Notify(9, A);
  EXPECT_THAT(IDE().Console(), ElementsAre("EIntfCastError: Interface not supported"));
  EXPECT_THAT(Second, ElementsAre("active " + A));
  EXPECT_EQ(IDE().Trace().back().Kind, TTraceKind::Error);
}

TEST_F(TNotificationTest, IndexesStartAtTheConfiguredValueAndAreNeverReused) {
  TLog L;  // outlives every IDE below: a restart frees what it still holds
  for (int First : {0, 1}) {
    SCOPED_TRACE(First);
    // SetUp has already started an IDE, so it is shut down before the option is set and started
    // again to take the new value.
    IDE().Quit();
    Machine().SetOption("FirstNotifierIndex", std::to_string(First));
    StartIDE();
    // In the second round, Quit has just released the recorders of the first, which write their
    // "freed" lines to L; they must not count here.
    L.clear();
    int I1 = AddRecorder(L, "one");
    int I2 = AddRecorder(L, "two");
    EXPECT_EQ(I1, First);
    EXPECT_EQ(I2, First + 1);
    IDE().ClearTrace();
    Services()->RemoveNotifier(I1);
    EXPECT_THAT(L, ElementsAre("freed one"));  // released during the call
    // A second removal is harmless and, the IDE having done it, no event;
    // an index never given out is one the trace shows as not registered.
    Services()->RemoveNotifier(I1);
    Services()->RemoveNotifier(First + 7);
    EXPECT_THAT(TraceLines(), ElementsAre("notifier remove IDE #" + std::to_string(First),
                                          "notifier remove IDE #" + std::to_string(First + 7) +
                                              ": not registered"));
    // The index freed above stays unused: with First = 1, "one" had 1 and "two" has 2, so "three"
    // gets 3.
    EXPECT_EQ(AddRecorder(L, "three"), First + 2);
    IDE().Open(A);
    DelphiInterface<IOTAModule> M = ModuleServices()->FindModule(A);
    // Each module numbers its notifiers separately, starting from the same configured value, so
    // First comes up again although the IDE's own list has used it.
    EXPECT_EQ(M->AddNotifier(DelphiInterface<IOTAModuleNotifier>(new TModuleNotifierObject())),
              First);
    IDE().ClearTrace();
    M->RemoveNotifier(First);
    M->RemoveNotifier(First);
    // One below the start, so -1 or 0, was not given out by this module and is traced as not
    // registered, whereas the repeated removal just before leaves no line.
    M->RemoveNotifier(First - 1);
    EXPECT_THAT(TraceLines(), ElementsAre("notifier remove " + A + " #" + std::to_string(First),
                                          "notifier remove " + A + " #" +
                                              std::to_string(First - 1) + ": not registered"));
    DelphiInterface<IOTAAboutBoxServices> About;
    ASSERT_TRUE(Supports<IOTAAboutBoxServices>(BorlandIDEServices, About));
    EXPECT_EQ(About->AddPluginInfo("T", "D", nullptr), First);
    IDE().Close(A);
  }
  IDE().Quit();  // frees the recorders while L still exists
}

// A module notifier that removes itself in Destroyed, as an add-in detaches
// from a closing project: released inside RemoveNotifier by default, after the
// notification returns with ReleaseNotifiersLater=1.
TEST_F(TNotificationTest, SelfRemovingModuleNotifierIsReleasedDuringOrAfterRemoveNotifier) {
  TLog L;
  for (bool Later : {false, true}) {
    SCOPED_TRACE(Later);
    IDE().Quit();
    Machine().SetOption("ReleaseNotifiersLater", Later ? "1" : "0");
    StartIDE();
    IDE().Open(A);
    L.clear();
    DelphiInterface<IOTAModule> M = ModuleServices()->FindModule(A);
    // The pointer is kept because the notifier needs its module and index to remove itself, and
    // the index is known only after AddNotifier returns.
    auto* N = new TRecordingModuleNotifier(L, A);
    int Index = M->AddNotifier(DelphiInterface<IOTAModuleNotifier>(N));
    N->Module = M;
    N->Index = Index;
    // The test drops its own reference before the close, so it holds nothing of the module while
    // the project goes away.
    M = nullptr;
    IDE().Close(A);
    // "removed" is written once RemoveNotifier has returned. A release inside that call therefore
    // puts "freed module" before it, and a deferred one puts it after.
    if (Later)
      EXPECT_THAT(L, ElementsAre("destroyed " + A, "removed " + A, "freed module " + A));
    else
      EXPECT_THAT(L, ElementsAre("destroyed " + A, "freed module " + A, "removed " + A));
  }
  IDE().Quit();
}

// Windows reads '/' as a separator; the names the IDE reports carry '\' only,
// so an add-in taking a project's directory apart finds the right one.
TEST_F(TNotificationTest, SlashesInNamesSeparateAsBackslashesDo) {
  Machine().AddGroup("C:\\Work\\Slashed.groupproj", {"A/A.dproj", "C:/Work/B/B.dproj"});
  IDE().Open("C:/Work/Slashed.groupproj");
  EXPECT_EQ(IDE().OpenGroup(), "C:\\Work\\Slashed.groupproj");
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre(A, B));
  IDE().Add("C:\\Work/C\\C.dproj");
  // Differs from the stored name in both case and separators. It moves the active role from C to
  // A, so the Open that follows has a change to make.
  IDE().Activate("c:/work/a/A.dproj");
  IDE().Open("C:/Work/C/C.dproj");  // open already: only made active
  EXPECT_THAT(Log, ::testing::Contains("opened " + C));
  EXPECT_EQ(IDE().ActiveProject(), C);
  IDE().Close("C:/Work/Slashed.groupproj");
  EXPECT_THAT(IDE().OpenProjects(), ElementsAre());

  ASSERT_TRUE(PackageServices()->LoadPackage("C:/Acme/Bpl/AcmeR150.bpl"));
  EXPECT_EQ(IDE().Packages().back().FileName, "C:\\Acme\\Bpl\\AcmeR150.bpl");
  // The package is found again by the spelling used to load it, though it is listed with
  // backslashes.
  EXPECT_TRUE(PackageServices()->UnloadPackage("C:/Acme/Bpl/AcmeR150.bpl"));
}

TEST_F(TNotificationTest, ModulesFoundByNameWithoutRegardToCase) {
  IDE().Open(G);
  EXPECT_TRUE(ModuleServices()->FindModule("c:\\work\\a\\a.DPROJ"));
  DelphiInterface<IOTAModule> Group = ModuleServices()->FindModule(G);
  ASSERT_TRUE(Group);
  DelphiInterface<IOTAProject> AsProject;
  // A group's module is found like any other but is no project: Supports answers false, while the
  // cast on the next line raises.
  EXPECT_FALSE(Supports<IOTAProject>(Group, AsProject));
  EXPECT_THROW(InterfaceCast<IOTAProject>(Group), EIntfCastError);
  // C exists on disk, but only open files have a module.
  EXPECT_FALSE(ModuleServices()->FindModule(C));
  EXPECT_EQ(ModuleServices()->GetActiveProject()->GetFileName(), A);
  IDE().Close(G);
  // With nothing open both queries return null, so a caller has to test the result before using
  // it.
  EXPECT_FALSE(ModuleServices()->GetActiveProject());
  EXPECT_FALSE(ModuleServices()->MainProjectGroup());
}
