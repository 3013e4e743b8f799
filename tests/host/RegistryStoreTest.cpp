// HKCU.reg and its change log as the IDE keeps them: every change on disk when
// the call that made it returns, whatever kills the process afterwards; the
// log folded into HKCU.reg at start and quit; a file nobody changed left as it
// was; a read-only file respected; a failed save said once and kept in memory.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "ChildProcess.h"
#include "DurableFile.h"
#include "HostFixture.h"
#include "RegistryLog.h"
#include "RegistryStore.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

using TValues = std::vector<std::pair<String, String>>;

void WriteText(const String& Path, const String& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

TBytes RegEdit5Start() { return {0xFF, 0xFE, 'W', 0}; }  // BOM, then "W" of the header

TValues ValuesOf(const std::vector<Registry::TKey>& Keys, const String& Path) {
  TValues Result;
  for (const Registry::TKey& K : Keys)
    if (SameText(K.Path, Path))
      for (const Registry::TValue& V : K.Values) Result.emplace_back(V.Name, V.Data);
  return Result;
}

// The change the killed sessions below make as their I-th, applied to a model
// of the key: a written value keeps its place, a new one goes last.
void ChangeModel(int I, TValues& Values) {
  const String Name = "v" + std::to_string(I * 7 % 5);
  auto It = std::find_if(Values.begin(), Values.end(), [&](auto& V) { return V.first == Name; });
  if (I % 4 == 3) {
    if (It != Values.end()) Values.erase(It);
  } else if (It != Values.end()) {
    It->second = "d" + std::to_string(I);
  } else {
    Values.emplace_back(Name, "d" + std::to_string(I));
  }
}

void ChangeRegistry(int I, TRegistry& Registry) {
  const String Name = "v" + std::to_string(I * 7 % 5);
  if (I % 4 == 3)
    Registry.DeleteValue(Name);
  else
    Registry.WriteString(Name, "d" + std::to_string(I));
}

// The changes each killed session makes, with a restart after half of them.
constexpr int SessionChanges = 24;
constexpr int RestartAfter = SessionChanges / 2;

}  // namespace

// A killed session of the test below, in a process of its own: the machine
// root and the key on two lines; a report after each change.
TEST(TestChild, MakesRegistryChangesUntilKilled) {
  const std::optional<std::string> Argument = TestChildArgument();
  if (!Argument) GTEST_SKIP() << "runs only as a test child";
  const size_t Break = Argument->find('\n');
  TStandInIDE Session(Argument->substr(0, Break));
  Session.Start();
  TRegistry Registry;
  Registry.OpenKey(Argument->substr(Break + 1), true);
  for (int I = 0; I < SessionChanges; ++I) {
    ChangeRegistry(I, Registry);
    ReportToParent("changed");
    if (I + 1 == RestartAfter) Session.Restart();
  }
  std::this_thread::sleep_for(std::chrono::minutes(1));  // the parent kills it at the latest now
}

TEST_F(THostTest, AUserWrittenUtf8FileStaysAsItIsUntilTheQuitFoldsAChangeIn) {
  BuildDefaultMachine();
  const String Text =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0\\Known Packages]\r\n"
      "\"$(BDS)\\\\bin\\\\dclstd150.bpl\"=\"Embarcadero Standard Components\"\r\n";
  WriteHostFile(Root() + "/HKCU.reg", Text);
  StartIDE();
  EXPECT_EQ(Listed().back(), "dclstd150.bpl");
  IDE().Restart();
  IDE().Quit();
  TBytes Untouched = Machine().RegistryFileBytes();
  EXPECT_EQ(String(Untouched.begin(), Untouched.end()), Text);
  EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));

  StartIDE();
  ASSERT_TRUE(PackageServices()->UnloadPackage("dclstd150.bpl"));
  // On disk in the log at once; HKCU.reg itself waits for the quit.
  EXPECT_TRUE(KnownNamesOnDisk().empty());
  Untouched = Machine().RegistryFileBytes();
  EXPECT_EQ(String(Untouched.begin(), Untouched.end()), Text);
  IDE().Quit();
  TBytes Saved = Machine().RegistryFileBytes();
  ASSERT_GE(Saved.size(), 4u);
  EXPECT_EQ(TBytes(Saved.begin(), Saved.begin() + 4), RegEdit5Start());
  EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));
  EXPECT_TRUE(KnownNamesOnDisk().empty());
}

// Each session is killed (as a crash or a power cut ends it: SIGKILL, or
// TerminateProcess on Windows) after a random number of changes, one of them in
// the middle of a restart's folds. The next start must find every change the
// session had reported, and at most the one it was making: never a torn
// record, a change applied twice or a change lost.
TEST_F(THostTest, ASessionKilledAtAnyPointKeepsEveryChangeItReported) {
  BuildDefaultMachine();
  std::mt19937 Random(11);
  for (int Round = 0; Round < 12; ++Round) {
    const String Key = "Software\\Velmoran\\Round" + std::to_string(Round);
    const size_t KillAfter = Random() % (SessionChanges + 1);
    SCOPED_TRACE("round " + std::to_string(Round) + ", kill after " + std::to_string(KillAfter));
    const auto Child = StartTestChild("MakesRegistryChangesUntilKilled", Root() + "\n" + Key);
    Child->ServeUntil(
        [KillAfter](const std::string& Out) { return ReportsOf(Out).size() >= KillAfter; });
    Child->Kill();
    ASSERT_EQ(Child->Wait(), KilledStatus) << Child->Out() << Child->Err();
    // Reports that were on their way when the kill came count too.
    const size_t Reported = ReportsOf(Child->Out()).size();

    std::vector<TValues> States{{}};
    for (int I = 0; I < SessionChanges; ++I) {
      States.push_back(States.back());
      ChangeModel(I, States.back());
    }
    const TValues Saved = ValuesOf(ReadSavedRegistry(Root()), Key);
    const bool AsReported = Saved == States[Reported];
    const bool OneMore = Reported < SessionChanges && Saved == States[Reported + 1];
    EXPECT_TRUE(AsReported || OneMore) << Reported << " changes reported";

    // The next start folds the log in and takes it away.
    StartIDE();
    EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));
    EXPECT_EQ(ValuesOf(Registry::Snapshot(), Key), Saved);
    IDE().Quit();
    EXPECT_EQ(ValuesOf(Registry::ParseRegFile(Machine().RegistryFileBytes(), "HKCU.reg"), Key),
              Saved);
  }
}

TEST_F(THostTest, ATornLastRecordIsIgnoredAndTheRecordsBeforeItApply) {
  BuildDefaultMachine();
  const String Value = "line\r\nbreak\ttab\\";
  const struct {
    const char* What;
    std::function<String(const String& Complete)> Tail;
  } Cases[] = {
      {"cut short", [](const String& R) { return R.substr(0, R.size() / 2); }},
      {"no line end", [](const String& R) { return R.substr(0, R.size() - 1); }},
      {"wrong check",
       [](String R) {
         R[R.size() - 2] ^= 1;
         return R + R;
       }},
      {"unknown kind", [](const String& R) { return "X" + R.substr(1) + R; }},
      // A power cut may keep a later page of what was never synced and lose
      // an earlier one: nothing after the first bad record counts.
      {"lost before a good one", [](const String& R) { return String(R.size(), '\0') + R; }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const String Key = String("Software\\Velmoran\\") + C.What;
    const String Delete = RegistryLog::Encode({'D', Key, "a", ""});
    WriteText(Root() + "/HKCU.reg.log",
              RegistryLog::Header() + RegistryLog::Encode({'K', Key, "", ""}) +
                  RegistryLog::Encode({'S', Key, "a", Value}) + C.Tail(Delete));
    EXPECT_EQ(ValuesOf(ReadSavedRegistry(Root()), Key), (TValues{{"a", Value}}));
    StartIDE();
    EXPECT_TRUE(IDE().Console().empty());
    EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(Key, false));
    EXPECT_EQ(Registry.ReadString("a"), Value);
    Registry.WriteString("c", "3");
    EXPECT_EQ(ValuesOf(ReadSavedRegistry(Root()), Key), (TValues{{"a", Value}, {"c", "3"}}));
    IDE().Quit();
  }
}

// The changes of one command or notification go to disk with one sync at its
// end; each is in the log as it is made, so a killed process loses none.
TEST_F(THostTest, ACommandsChangesShareOneSyncAndEachIsLoggedAsItIsMade) {
  BuildDefaultMachine();
  StartIDE();
  const String Key = "Software\\Velmoran\\Group";
  TLog Log;
  auto* Writer = new TRecordingIDENotifier(Log);
  Writer->OnNotify = [&](TOTAFileNotification, const String&) {
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(Key, true));
    for (int I = 0; I < 20; ++I) {
      Registry.WriteString("v" + std::to_string(I), "d");
      EXPECT_EQ(ValuesOf(ReadSavedRegistry(Root()), Key).size(), static_cast<size_t>(I) + 1);
    }
  };
  Services()->AddNotifier(DelphiInterface<IOTAIDENotifier>(Writer));
  const uint64_t Before = DurableFile::AppendSyncs();
  IDE().Notify(7, "C:\\go.bpl");
  EXPECT_EQ(DurableFile::AppendSyncs() - Before, 1u);
  IDE().Notify(7, "C:\\nothing-changes.bpl");  // no change, no sync
  EXPECT_EQ(DurableFile::AppendSyncs() - Before, 1u);
  EXPECT_EQ(ValuesOf(ReadSavedRegistry(Root()), Key).size(), 20u);
  IDE().Quit();
}

// A fold writes HKCU.reg and then removes the log. A crash between the two
// must not apply the log again: replaying "delete y, write y, write x" onto a
// key that already reads y, x would turn it into x, y.
TEST_F(THostTest, ALogThatHKCURegAlreadyHoldsIsNotAppliedTwice) {
  BuildDefaultMachine();
  const String Key = "Software\\Velmoran";
  Machine().SetRegistryValue(Key, "y", "old");
  std::vector<Registry::TKey> Keys = Registry::ParseRegFile(Machine().RegistryFileBytes(), "");
  for (Registry::TKey& K : Keys)
    if (SameText(K.Path, Key)) K.Values = {{"y", "1", true, ""}, {"x", "2", true, ""}};
  const TBytes Folded = Registry::FormatRegFile(Keys);
  WriteText(Root() + "/HKCU.reg", String(Folded.begin(), Folded.end()));
  const String Records = RegistryLog::Header() + RegistryLog::Encode({'D', Key, "y", ""}) +
                         RegistryLog::Encode({'S', Key, "y", "1"}) +
                         RegistryLog::Encode({'S', Key, "x", "2"});
  WriteText(Root() + "/HKCU.reg.log", Records);
  EXPECT_EQ(ValuesOf(ReadSavedRegistry(Root()), Key), (TValues{{"x", "2"}, {"y", "1"}}));

  WriteText(Root() + "/HKCU.reg.log", Records + RegistryLog::Encode(RegistryLog::FoldMark(Folded)));
  EXPECT_EQ(ValuesOf(ReadSavedRegistry(Root()), Key), (TValues{{"y", "1"}, {"x", "2"}}));
  StartIDE();
  EXPECT_EQ(ValuesOf(Registry::Snapshot(), Key), (TValues{{"y", "1"}, {"x", "2"}}));
  EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));
  IDE().Quit();
  EXPECT_EQ(Machine().RegistryFileBytes(), Folded);  // nothing left to fold in
}

TEST_F(THostTest, AReadOnlyFileIsNeverReplacedAndItsChangesStayInMemory) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  const String File = Root() + "/HKCU.reg";
  const TBytes Before = Machine().RegistryFileBytes();
  fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  ASSERT_TRUE(PackageServices()->UnloadPackage("dcldb150.bpl"));
  ASSERT_EQ(IDE().Console().size(), 1u);
  EXPECT_EQ(IDE().Console()[0], "The registry could not be saved: \"" + File +
                                    "\" is read-only; its changes stay in memory.");
  EXPECT_EQ(KnownNames().back(), "C:\\Acme\\Bpl\\dclAcme150.bpl");
  EXPECT_EQ(Machine().RegistryFileBytes(), Before);
  EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));

  // Writable again: the next change saves the whole hive, the earlier ones too.
  fs::permissions(File, fs::perms::owner_write, fs::perm_options::add);
  const fs::perms Writable = fs::status(File).permissions() & fs::perms::all;  // 0644 on Linux
  ASSERT_TRUE(PackageServices()->UnloadPackage("dclAcme150.bpl"));
  ASSERT_EQ(IDE().Console().size(), 2u);
  EXPECT_EQ(IDE().Console()[1], "The registry is saved again.");
  EXPECT_THAT(KnownNamesOnDisk(), ::testing::ElementsAre("$(BDS)\\bin\\dclstd150.bpl"));
  // The replace keeps the permissions the file had.
  EXPECT_EQ(fs::status(File).permissions() & fs::perms::all, Writable);
  IDE().Quit();
  EXPECT_FALSE(IDE().RegistryLeftUnsaved());
}

TEST_F(THostTest, AFailedSaveIsSaidOnceWithItsReasonAndWrittenLater) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  // Directories where the log and HKCU.reg's temporary file must go make
  // every save fail.
  fs::create_directory(Root() + "/HKCU.reg.log");
  fs::create_directory(Root() + "/HKCU.reg.tmp");
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  ASSERT_TRUE(PackageServices()->UnloadPackage("dcldb150.bpl"));
  ASSERT_EQ(IDE().Console().size(), 1u);
  EXPECT_EQ(IDE().Console()[0], "The registry could not be saved: Cannot write \"" + Root() +
                                    "/HKCU.reg.tmp\": Is a directory; its changes stay in memory.");
  EXPECT_EQ(KnownNames().back(), "C:\\Acme\\Bpl\\dclAcme150.bpl");
  fs::remove(Root() + "/HKCU.reg.log");
  fs::remove(Root() + "/HKCU.reg.tmp");
  IDE().Quit();
  EXPECT_EQ(IDE().Console().back(), "The registry is saved again.");
  EXPECT_FALSE(IDE().RegistryLeftUnsaved());
  EXPECT_THAT(KnownNamesOnDisk(), ::testing::ElementsAre("$(BDS)\\bin\\dclstd150.bpl",
                                                         "C:\\Acme\\Bpl\\dclAcme150.bpl"));
}

TEST_F(THostTest, AQuitThatCannotWriteTheFileLeavesTheLogForTheNextStart) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  fs::create_directory(Root() + "/HKCU.reg.tmp");
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  EXPECT_TRUE(IDE().Console().empty());  // the log took it
  IDE().Quit();
  ASSERT_EQ(IDE().Console().size(), 1u);
  EXPECT_EQ(IDE().Console()[0], "The registry could not be saved: Cannot write \"" + Root() +
                                    "/HKCU.reg.tmp\": Is a directory; \"" + Root() +
                                    "/HKCU.reg.log\" keeps its changes for the next start.");
  EXPECT_TRUE(IDE().RegistryLeftUnsaved());
  fs::remove(Root() + "/HKCU.reg.tmp");
  StartIDE();
  EXPECT_EQ(KnownNames().back(), "C:\\Acme\\Bpl\\dclAcme150.bpl");
  EXPECT_FALSE(fs::exists(Root() + "/HKCU.reg.log"));
  EXPECT_EQ(ValuesOf(Registry::ParseRegFile(Machine().RegistryFileBytes(), ""), hostfix::KnownKey)
                .back()
                .first,
            "C:\\Acme\\Bpl\\dclAcme150.bpl");
}

TEST_F(THostTest, TheBuilderEditsTheRegistryAsTheIDELeftIt) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  IDE().Quit();
  Machine().AddKnownPackage("C:\\Late\\dclLate150.bpl", "Late");
  EXPECT_THAT(KnownNamesOnDisk(),
              ::testing::ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl",
                                     "C:\\Acme\\Bpl\\dclAcme150.bpl", "C:\\Late\\dclLate150.bpl"));
}
