// Random sessions of the stand-in IDE with the add-in installed: a random
// package graph, random projects with random Required and Forbidden entries,
// random opens, switches, closes, renames and restarts. Whatever happens, the
// user loses nothing:
//   - after every quit, each package Known Packages designated before the run
//     is still designated, with its description, and a new value names only a
//     package the IDE had loaded at the first start anyway, as a requirement of
//     an installed one (a package the add-in unloaded for a project and loaded
//     again is loaded by name, and so the IDE records it as installed), never
//     one that only a project required;
//   - no settings file is lost or changed, and each follows its project's renames;
//   - whenever no project is open, every design package the IDE listed when it
//     started is listed: what the add-in unloaded for a project is back, also
//     when that project was closed under a name it was saved as since.
// Some sessions are killed instead, at a random call the add-in makes to the
// IDE, as a crash or a power cut ends them: each such session runs in a
// process of its own (this test program again), which ends itself there with
// SIGKILL, or TerminateProcess on Windows. The next start must repair what the
// write-back never got to do. After the next orderly quit, every
// package Known Packages designated before the run is designated again, with
// its description, and no package is designated that only a project required.
// Each run is seeded; a failure names its seed, and VELMORAN_SESSION_SEED=N runs
// that one run alone (VELMORAN_SESSION_COUNT=N runs more or fewer, from
// VELMORAN_SESSION_FIRST=N on). The seeds are split into ranges that run as
// tests of their own, so that CTest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "MachineBuilder.h"
#include "RandomMachine.h"
#include "SeededRuns.h"
#include "StandInIDE.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

String Upper(const String& S) { return UpperCase(S); }

using TProject = TRandomProject;
using TWorld = TRandomWorld;

TWorld BuildWorld(std::mt19937& Rng, TMachineBuilder& M, const String& AddinModule) {
  return BuildRandomWorld(Rng, M, AddinModule);
}

// Known Packages of HKCU.reg on disk: designated file (macros expanded, upper
// case) => description.
std::map<String, String> KnownOnDisk(const TMachineBuilder& M) {
  std::map<String, String> Result;
  for (const Registry::TKey& Key : Registry::ParseRegFile(M.RegistryFileBytes(), "HKCU.reg")) {
    if (!EndsText("\\Known Packages", Key.Path)) continue;
    for (const Registry::TValue& V : Key.Values) {
      String Name =
          StringReplace(V.Name, "$(BDS)", "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0",
                        rfReplaceAll | rfIgnoreCase);
      Result[Upper(Name)] = V.Data;
    }
  }
  return Result;
}

std::set<String> DesignListed(const TStandInIDE& IDE) {
  std::set<String> Result;
  for (const TPackageRecord& R : IDE.Packages())
    if (!R.RunOnly) Result.insert(Upper(AnsiDequotedStr(R.FileName)));
  return Result;
}

String Join(const std::set<String>& Items) {
  String Text;
  for (const String& I : Items) Text += "\n    " + I;
  return Text;
}

// The host file of a C: path of the machine at Root, spelled as it was made:
// the projects' folders by the builder, the settings files by the add-in from
// the names the test gave.
String HostFile(const String& Root, const String& WindowsPath) {
  return Root + "/drive_c/" + StringReplace(WindowsPath.substr(3), "\\", "/", rfReplaceAll);
}

// A value on a line of its own: backslash, CR and LF escaped.
String Escaped(const String& Text) {
  String Out;
  for (char C : Text) {
    if (C == '\\')
      Out += "\\\\";
    else if (C == '\r')
      Out += "\\r";
    else if (C == '\n')
      Out += "\\n";
    else
      Out += C;
  }
  return Out;
}

String Unescaped(const String& Text) {
  String Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\\' || I + 1 == Text.size()) {
      Out += Text[I];
      continue;
    }
    const char C = Text[++I];
    Out += C == 'r' ? '\r' : C == 'n' ? '\n' : C;
  }
  return Out;
}

// What a killed session's own process needs of its run: the machine, the
// seed of its steps and the call it dies at, and what the run knows by then;
// of the projects, what the steps and the settings check read.
struct TChildState {
  String Root;
  unsigned Seed = 0;
  int KillAt = 0;
  int Renames = 0;
  std::set<String> FirstListed;
  std::vector<TProject> Projects;

  // One "key value" line each; a project's settings follow it.
  String Text() const {
    String Out = "root " + Escaped(Root) + "\nseed " + std::to_string(Seed) + "\nkill-at " +
                 std::to_string(KillAt) + "\nrenames " + std::to_string(Renames) + "\n";
    for (const String& File : FirstListed) Out += "listed " + Escaped(File) + "\n";
    for (const TProject& P : Projects) {
      Out += "project " + Escaped(P.FileName) + "\n";
      if (P.HasSettings) Out += "settings " + Escaped(P.SettingsText) + "\n";
    }
    return Out;
  }

  static TChildState Parse(const String& Text) {
    TChildState State;
    std::istringstream Lines(Text);
    for (std::string Line; std::getline(Lines, Line);) {
      const size_t Space = Line.find(' ');
      const String Key = Line.substr(0, Space);
      const String Value = Space == std::string::npos ? "" : Unescaped(Line.substr(Space + 1));
      if (Key == "root") State.Root = Value;
      if (Key == "seed") State.Seed = static_cast<unsigned>(std::stoul(Value));
      if (Key == "kill-at") State.KillAt = std::stoi(Value);
      if (Key == "renames") State.Renames = std::stoi(Value);
      if (Key == "listed") State.FirstListed.insert(Value);
      if (Key == "project") State.Projects.push_back({Value, false, "", {}});
      if (Key == "settings") {
        State.Projects.back().HasSettings = true;
        State.Projects.back().SettingsText = Value;
      }
    }
    return State;
  }
};

// One seeded run: the machine, a few IDE sessions separated by restarts, the
// checks. Returns "" or what went wrong, with the commands that led there.
class TRun {
 public:
  TRun(unsigned Seed, const String& Root, const String& AddinModule)
      : FRng(Seed),
        FRoot(Root),
        FMachine(std::in_place, Root),
        FWorld(BuildWorld(FRng, *FMachine, AddinModule)),
        FIDE(Root) {}

  // A killed session, in its own process: the run as the parent left it.
  // Runs the session's steps until the call the kill comes at, or after its
  // last step, and ends this process there.
  [[noreturn]] static void KilledSessionInChild(const String& StateText) {
    const TChildState State = TChildState::Parse(StateText);
    TRun Run(State);
    int Calls = 0;
    Run.FIDE.SetTraceSink([&Calls, KillAt = State.KillAt](const TTraceEvent&) {
      if (++Calls == KillAt) KillThisProcess();
    });
    try {
      Run.Start();
      for (int I = 0; I < 12; ++I) Run.Step(false);
    } catch (...) {
    }
    KillThisProcess();
  }

  String Execute() {
    try {
      Start();
      const int Steps = 4 + Pick(FRng, 14);
      for (int I = 0; I < Steps && FFailure.empty(); ++I) Step();
      if (FFailure.empty()) Quit("quit");
    } catch (const Exception& E) {
      Fail(String("unexpected ") + E.ClassName() + ": " + E.GetMessage());
    }
    if (FFailure.empty()) return "";
    return FFailure + "\n  commands:" + FLog;
  }

 private:
  void Log(const String& Line) {
    FLog += "\n    " + Line;
    Report("log " + Line);
  }
  void Fail(const String& What) {
    if (FFailure.empty()) FFailure = What;
    Report("fail " + StringReplace(What, "\n", " |", rfReplaceAll));
  }
  // In a session that is to be killed: tells the test's own process what it
  // did, before the kill can come.
  void Report(const String& Line) {
    if (FInChild) ReportToParent(Line);
  }

  explicit TRun(const TChildState& State)
      : FRng(State.Seed),
        FRoot(State.Root),
        FIDE(State.Root),
        FFirstListed(State.FirstListed),
        FRenames(State.Renames),
        FInChild(true) {
    FWorld.Projects = State.Projects;
  }

  void Start() {
    FIDE.Start();
    FStartListed = DesignListed(FIDE);
    // After a kill the start-up may load, from values the repair has deleted
    // by then, what only a project required; the next switch takes it out.
    if (FFirstListed.empty()) FFirstListed = FStartListed;
    std::erase_if(FStartListed, [this](const String& File) { return !FFirstListed.count(File); });
    CheckNoProjectState("start");
  }

  // A session in a process of its own, killed at a random call the add-in or
  // the IDE makes (start-up and its repair included), or after its last step.
  // What it changes in memory stays there, as it did in a forked child: only
  // what it reports (its commands, its failures, its renames) comes back.
  void KilledSession() {
    TChildState State;
    State.Root = FRoot;
    State.Seed = static_cast<unsigned>(FRng());
    State.KillAt = 1 + Pick(FRng, 80);
    State.Renames = FRenames;
    State.FirstListed = FFirstListed;
    State.Projects = FWorld.Projects;
    std::unique_ptr<TChildProcess> Child;
    int Status = -1;
    try {
      Child = StartTestChild("RunsAKilledSession", State.Text());
      Status = Child->Wait();
    } catch (const std::exception& E) {
      return Fail(String("the killed session could not run: ") + E.what());
    }
    FLog += "\n    -- a session killed at call " + std::to_string(State.KillAt) + ":";
    for (const std::string& Line : ReportsOf(Child->Out())) {
      if (Line.rfind("log ", 0) == 0) FLog += "\n      " + Line.substr(4);
      if (Line.rfind("fail ", 0) == 0) Fail("in the killed session: " + Line.substr(5));
      if (Line.rfind("rename ", 0) == 0) {
        const size_t Space = Line.find(' ', 7);
        FWorld.Projects[std::stoul(Line.substr(7, Space - 7))].FileName = Line.substr(Space + 1);
      }
    }
    if (Status != KilledStatus)
      Fail((Status == -1
                ? String("the killed session hung")
                : "the killed session ended on its own, with status " + std::to_string(Status)) +
           ":\n" + Child->Out() + Child->Err());
  }

  // After a killed session: the start repaired what its write-back never did.
  void CheckRepaired() {
    const std::set<String> Listed = DesignListed(FIDE);
    std::set<String> Missing;
    for (const auto& [File, Description] : FWorld.Known)
      if (FFirstListed.count(File) && !Listed.count(File)) Missing.insert(File);
    if (!Missing.empty()) Fail("after the start that followed a kill, not listed:" + Join(Missing));
  }

  void Quit(const String& Why) {
    Log(Why);
    FIDE.Quit();
    CheckAfterQuit(Why);
  }

  // The projects the IDE has open, as the model's objects.
  std::vector<TProject*> OpenProjects() {
    std::vector<TProject*> Result;
    for (const String& Name : FIDE.OpenProjects())
      for (TProject& P : FWorld.Projects)
        if (SameText(P.FileName, Name)) Result.push_back(&P);
    return Result;
  }

  void Step(bool MayRestart = true) {
    TProject& P = FWorld.Projects[Pick(FRng, static_cast<int>(FWorld.Projects.size()))];
    const std::vector<TProject*> Open = OpenProjects();
    const bool IsOpen = std::find(Open.begin(), Open.end(), &P) != Open.end();
    Command(P, IsOpen, MayRestart);
  }

  void Command(TProject& P, bool IsOpen, bool MayRestart) {
    switch (Pick(FRng, 10)) {
      case 0:
      case 1:
        Log("open " + P.FileName);
        FIDE.Open(P.FileName);
        FRequiredThisRun.insert(P.Requires.begin(), P.Requires.end());
        break;
      case 2:
      case 3:
        if (IsOpen) return;
        Log("add " + P.FileName);
        FIDE.Add(P.FileName);
        FRequiredThisRun.insert(P.Requires.begin(), P.Requires.end());
        break;
      case 4:
      case 5:
        if (!IsOpen) return;
        Log("activate " + P.FileName);
        FIDE.Activate(P.FileName);
        break;
      case 6:
      case 7:
        if (!IsOpen) return;
        Log("close " + P.FileName);
        FIDE.Close(P.FileName);
        if (FIDE.OpenProjects().empty()) CheckNoProjectState("close " + P.FileName);
        break;
      case 8: {
        if (!IsOpen) return;
        const String NewName =
            ChangeFileExt(P.FileName, "") + "r" + std::to_string(++FRenames) + ".dproj";
        Log("save-as " + P.FileName + " " + NewName);
        FIDE.SaveAs(P.FileName, NewName);
        P.FileName = NewName;
        Report("rename " + std::to_string(&P - FWorld.Projects.data()) + " " + NewName);
        CheckSettingsFiles("save-as " + NewName);
        break;
      }
      default:
        if (!MayRestart) return;
        Quit("restart");
        if (!FFailure.empty()) return;
        if (Chance(FRng, 50)) {
          KilledSession();
          if (!FFailure.empty()) return;
          Log("start after the kill");
          Start();
          CheckRepaired();
        } else {
          Start();
        }
        break;
    }
  }

  void CheckNoProjectState(const String& When) {
    const std::set<String> Listed = DesignListed(FIDE);
    std::set<String> Missing;
    std::set_difference(FStartListed.begin(), FStartListed.end(), Listed.begin(), Listed.end(),
                        std::inserter(Missing, Missing.end()));
    if (!Missing.empty())
      Fail("after " + When + " with no project open, design packages missing:" + Join(Missing));
  }

  void CheckSettingsFiles(const String& When) {
    for (const TProject& P : FWorld.Projects) {
      if (!P.HasSettings) continue;
      const String Settings = ChangeFileExt(P.FileName, ".velmrn");
      std::error_code Error;
      if (!fs::is_regular_file(HostFile(FRoot, Settings), Error)) {
        Fail("after " + When + ": the settings file " + Settings + " is gone");
      } else if (ReadHostFile(HostFile(FRoot, Settings)) != P.SettingsText) {
        Fail("after " + When + ": the settings file " + Settings + " changed");
      }
    }
  }

  void CheckAfterQuit(const String& When) {
    const std::map<String, String> Known = KnownOnDisk(*FMachine);
    for (const auto& [File, Description] : FWorld.Known) {
      auto It = Known.find(File);
      if (It == Known.end()) {
        Fail("after " + When + ": Known Packages lost " + File);
      } else if (It->second != Description) {
        Fail("after " + When + ": Known Packages has " + File + "=" + It->second + ", was " +
             Description);
      }
    }
    for (const auto& [File, Description] : Known) {
      const bool WasKnown = std::any_of(FWorld.Known.begin(), FWorld.Known.end(),
                                        [&Name = File](const auto& K) { return K.first == Name; });
      if (!WasKnown && !FFirstListed.count(File))
        Fail("after " + When + ": Known Packages gained " + File +
             ", which only a project required");
    }
    CheckSettingsFiles(When);
  }

  std::mt19937 FRng;
  String FRoot;
  std::optional<TMachineBuilder> FMachine;  // the parent's: none in a killed session's process
  TWorld FWorld;
  TStandInIDE FIDE;
  std::set<String> FStartListed;
  // At the run's first start: what the user installed, and what that needs.
  std::set<String> FFirstListed;
  std::set<String> FRequiredThisRun;
  int FRenames = 0;
  bool FInChild = false;  // the run is a killed session's own process
  String FLog;
  String FFailure;
};

// Under the sanitizers every run costs several times as much; fewer runs still
// take each path through the checked code. In the Windows build under Wine
// every killed session's process start costs 0.2 to 0.5 s: the first 60 seeds,
// with 41 killed sessions among them, take about 12 s on two cores.
#if defined(_WIN32)
constexpr unsigned DefaultRuns = 60;
#elif defined(__SANITIZE_ADDRESS__)
constexpr unsigned DefaultRuns = 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr unsigned DefaultRuns = 100;
#else
constexpr unsigned DefaultRuns = 300;
#endif
#else
constexpr unsigned DefaultRuns = 300;
#endif

}  // namespace

// Seeds 1 to DefaultRuns in this many ranges, each a test of its own.
constexpr unsigned Ranges = 10;

// The module once per test process, on the machines' own file system, so that
// every machine links it instead of copying it.
class RandomSessionTest : public TSeededSuite<RandomSessionTest> {
 protected:
  static void SetUpTestSuite() { PrepareFolder("velmoran-sessions"); }
};

// A killed session of a run, in a process of its own (see TRun::KilledSession).
TEST(TestChild, RunsAKilledSession) {
  const std::optional<std::string> State = TestChildArgument();
  if (!State) GTEST_SKIP() << "runs only as a test child";
  TRun::KilledSessionInChild(*State);
}

TEST_P(RandomSessionTest, NothingAUserHasIsLostWhateverTheSessionDoes) {
  const TSeedRange Seeds = SeedRangeOf("VELMORAN_SESSION", DefaultRuns, Ranges, GetParam());
  int Failures = 0;
  for (unsigned Seed = Seeds.First; Seed < Seeds.First + Seeds.Count && Failures < 3; ++Seed) {
    const String Root = FTemp->File(std::to_string(Seed));
    String Failure;
    {
      TRun Run(Seed, Root, FModule);
      Failure = Run.Execute();
    }
    if (!Failure.empty()) {
      ++Failures;
      FKeep = true;
      ADD_FAILURE() << "seed " << Seed << " (rerun alone with VELMORAN_SESSION_SEED=" << Seed
                    << "; machine kept in " << Root << "): " << Failure;
    } else {
      std::error_code Ignored;
      fs::remove_all(Root, Ignored);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessionTest, ::testing::Range(0u, Ranges),
                         [](const ::testing::TestParamInfo<unsigned>& Info) {
                           return "Range" + std::to_string(Info.param);
                         });
