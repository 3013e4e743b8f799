// Random sessions where every switch to an open project is planned first:
// plan says what the switch then does. The add-in's unload and load calls of
// the switch are, in order, exactly the plan's unload and load steps, apart
// from
//   - what a load brings in with it: a package no step names, loaded before a
//     planned load (the requirements of the package named), and
//   - the IDE's own switch by the projects' options (the plan's "  ide: "
//     lines), which is not the add-in's. What the IDE loads back as it lifts
//     the options of the project left is listed when the add-in's switch
//     begins; the plan knows those packages by name, not what they require.
// A package the previous project forbade that this one forbids too comes back
// and goes again, "once it is back, with what needs it"; so does a package
// the plan unloads that a package loaded back requires, which the IDE loads
// first. The plan cannot name what needs them, nor what a package loaded
// back requires, since the IDE lists neither for a package it has not
// loaded. So a switch may load again a package the plan unloads, before a
// planned load, and then, once everything is back, unload packages that came
// back in this switch beyond what the plan unloads; only those, and only then.
// For the same reason a package the plan loads for the project may come in
// before, as a requirement of a package loaded back: its load is then not
// made. An unload the IDE refuses is tried again once everything is back,
// and a package that failed to load back is loaded again for a Required
// entry: the plan says what the switch does when the IDE does what it asks.
// The machines are the random sessions' (RandomMachine.h), half of them with
// folders named as users name theirs, packages both required and forbidden
// and wildcards in Required; some refuse an unload or fail a load; the user
// loads and unloads packages between the switches.
// A failure names its seed and prints the session as a script for
// velmoran-ide; VELMORAN_PLAN_SEED=N runs that one alone, and
// VELMORAN_PLAN_COUNT=N more or fewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FaultSettings.h"
#include "MachineBuilder.h"
#include "RandomMachine.h"
#include "SeededRuns.h"
#include "StandInIDE.h"
#include "System.SysUtils.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

const char* const AddinModuleName = "PackageVelmoran.bpl";

struct TMove {
  bool Unload = false;
  String Package;
  bool Back = false;     // planned: "load back"
  bool Refused = false;  // made: an unload the IDE refused, a load that failed
};

String Describe(const std::vector<TMove>& Moves) {
  String Text;
  for (const TMove& M : Moves)
    Text += String("\n      ") + (M.Unload ? "unload " : "load ") + M.Package +
            (!M.Refused ? ""
             : M.Unload ? ": refused"
                        : ": failed");
  return Text;
}

// The add-in's unload and load steps of a plan; the IDE's own are left out.
std::vector<TMove> PlannedMoves(const std::vector<String>& Plan) {
  std::vector<TMove> Moves;
  for (const String& Line : Plan) {
    for (const char* Verb : {"  unload ", "  load back ", "  load "}) {
      if (Line.rfind(Verb, 0) != 0) continue;
      const size_t From = String(Verb).size();
      const String Package = Line.substr(From, Line.find("  (", From) - From);
      Moves.push_back({String(Verb) == "  unload ", Package, String(Verb) == "  load back "});
      break;
    }
  }
  return Moves;
}

// What the IDE loads back as it lifts the options of the project left, before
// the add-in's first move: the plan's "  ide: load back" lines, and what
// those loads bring in with them.
std::vector<String> Lifted(const std::vector<String>& Plan, const std::vector<TTraceEvent>& Trace) {
  std::vector<String> Names;
  const String Verb = "  ide: load back ";
  for (const String& Line : Plan)
    if (Line.rfind(Verb, 0) == 0)
      Names.push_back(Line.substr(Verb.size(), Line.find("  (", Verb.size()) - Verb.size()));
  for (const TTraceEvent& E : Trace) {
    if (E.Module == AddinModuleName) break;
    if (E.Kind == TTraceKind::Load && E.Ok) Names.push_back(E.Subject);
  }
  return Names;
}

std::vector<TMove> MadeMoves(const std::vector<TTraceEvent>& Trace) {
  std::vector<TMove> Moves;
  for (const TTraceEvent& E : Trace) {
    if (E.Module != AddinModuleName) continue;
    if (E.Kind == TTraceKind::Load) Moves.push_back({false, E.Subject, false, !E.Ok});
    // An unload of a package the IDE does not list changes nothing, and
    // the plan, which reads the list, leaves it out.
    if (E.Kind == TTraceKind::Unload && !(!E.Ok && E.Detail == "not loaded"))
      Moves.push_back({true, E.Subject, false, !E.Ok});
  }
  return Moves;
}

// The switch hands the IDE names as the plan gives them; the IDE traces a
// load by the file it found.
bool SameName(const String& Made, const String& Planned) {
  if (SameText(Made, Planned)) return true;
  return Planned.find('\\') == String::npos && SameText(ExtractFileName(Made), Planned);
}

bool Among(const std::vector<String>& Names, const String& Name) {
  return std::any_of(Names.begin(), Names.end(),
                     [&](const String& N) { return SameText(N, Name); });
}

bool SameMove(const TMove& Made, const TMove& Planned) {
  return Made.Unload == Planned.Unload && SameName(Made.Package, Planned.Package);
}

// "" when the moves made are the planned ones, within what the property lets
// pass; else the first that is not.
// Lifted: what the IDE loaded back before the switch; Kept: those of them
// the switch does not unload again.
String CompareInOrder(const std::vector<TMove>& Planned, const std::vector<TMove>& Made,
                      const std::vector<String>& Lifted, const std::vector<String>& Kept) {
  size_t Next = 0;
  std::vector<String> LoadedHere = Kept;
  std::vector<String> RefusedHere;  // unloads refused, loads failed
  const auto Left = [&](bool BackOnly) {
    return std::any_of(Planned.begin() + static_cast<long>(Next), Planned.end(),
                       [&](const TMove& P) { return !P.Unload && (P.Back || !BackOnly); });
  };
  // A planned load of a package that came in already, as a requirement of
  // one loaded before it or with the IDE's lift, is left to the IDE; so is a
  // load back of one the IDE lifted, which may go as a dependant instead.
  const auto Listed = [&](const TMove& P) {
    return std::any_of(P.Back ? Lifted.begin() : LoadedHere.begin(),
                       P.Back ? Lifted.end() : LoadedHere.end(),
                       [&](const String& L) { return SameName(L, P.Package); });
  };
  const auto SkipLoaded = [&] {
    while (Next < Planned.size() && !Planned[Next].Unload && Listed(Planned[Next])) ++Next;
  };
  for (const TMove& M : Made) {
    if (Next < Planned.size() && !SameMove(M, Planned[Next])) SkipLoaded();
    const bool LoadedBefore = Among(LoadedHere, M.Package);
    if (!M.Unload) LoadedHere.push_back(M.Package);
    if (M.Unload && !M.Refused)
      std::erase_if(LoadedHere, [&](const String& L) { return SameText(L, M.Package); });
    const bool Matches = Next < Planned.size() && SameMove(M, Planned[Next]);
    const bool RefusedBefore = Among(RefusedHere, M.Package);
    if (M.Refused) RefusedHere.push_back(M.Package);
    if (Matches) {
      ++Next;
      continue;
    }
    // A requirement of a planned load, or one a package loaded back needs;
    // or a load that failed tried again, for a Required entry.
    if (!M.Unload && (Left(false) || RefusedBefore)) continue;
    // Once everything is back: what came back that this project forbids, and
    // what the IDE refused to unload, goes again.
    if (M.Unload && !Left(true) && (LoadedBefore || RefusedBefore)) continue;
    return String("the switch made ") + (M.Unload ? "unload " : "load ") + M.Package +
           (Next < Planned.size()
                ? String(" where the plan says ") + (Planned[Next].Unload ? "unload " : "load ") +
                      Planned[Next].Package
                : String(" after the plan's last step"));
  }
  SkipLoaded();
  if (Next < Planned.size())
    return "the switch never made the plan's " +
           String(Planned[Next].Unload ? "unload " : "load ") + Planned[Next].Package;
  return "";
}

// What the IDE loaded back as it lifted the old project's options the plan
// knows by name only, not what those packages require: their unloads are
// compared as a set, and any of them may go as a dependant of a package the
// project forbids.
String Compare(const std::vector<TMove>& Planned, const std::vector<TMove>& Made,
               const std::vector<String>& LiftedNames) {
  std::vector<TMove> PlannedRest;
  std::vector<TMove> MadeRest;
  std::vector<String> GoneAgain;
  for (const TMove& M : Made)
    if (M.Unload && Among(LiftedNames, M.Package))
      GoneAgain.push_back(M.Package);
    else
      MadeRest.push_back(M);
  for (const TMove& P : Planned) {
    if (!P.Unload || !Among(LiftedNames, P.Package)) {
      PlannedRest.push_back(P);
    } else if (!Among(GoneAgain, P.Package)) {
      return "the switch never made the plan's unload " + P.Package;
    }
  }
  std::vector<String> Kept = LiftedNames;
  std::erase_if(Kept, [&](const String& Name) { return Among(GoneAgain, Name); });
  return CompareInOrder(PlannedRest, MadeRest, LiftedNames, Kept);
}

class TPlanRun {
 public:
  TPlanRun(unsigned Seed, const String& Root, const String& AddinModule)
      : FRng(Seed), FRoot(Root), FMachine(std::in_place, Root) {
    FWorld = BuildRandomWorld(FRng, *FMachine, AddinModule,
                              Chance(FRng, 50) ? OddlyNamedShape() : TMachineShape());
    SetFaults(Root.c_str(), Faults());
  }

  String Execute() {
    try {
      Log("-- a fresh start");
      FIDE.emplace(FRoot);
      FIDE->Start();
      const int Steps = 6 + Pick(FRng, 14);
      for (int I = 0; I < Steps && FFailure.empty(); ++I) Step();
      if (FIDE->IsRunning()) FIDE->Quit();
    } catch (const Exception& E) {
      Fail(String("unexpected ") + E.ClassName() + ": " + E.GetMessage());
    }
    if (FFailure.empty()) return "";
    return FFailure + "\n  the session, as a script for velmoran-ide --root " + FRoot +
           " (its ide.ini holds the faults):" + FScript;
  }

 private:
  std::vector<std::string> Faults() {
    std::vector<std::string> Lines;
    const auto AnyDesign = [&]() -> const TRandomPackage* {
      std::vector<const TRandomPackage*> Design;
      for (const TRandomPackage& P : FWorld.Packages)
        if (!P.RunOnly) Design.push_back(&P);
      return Design[Pick(FRng, static_cast<int>(Design.size()))];
    };
    if (Chance(FRng, 30)) Lines.push_back("LoadFails=" + AnyDesign()->Stem + "*");
    if (Chance(FRng, 30)) Lines.push_back("UnloadRefused=" + AnyDesign()->Stem + "*");
    for (const std::string& L : Lines) Log("-- fault " + L);
    return Lines;
  }

  void Log(const String& Line) { FScript += "\n    " + Line; }
  void Fail(const String& What) {
    if (FFailure.empty()) FFailure = What;
  }

  static String Quoted(const String& Name) { return "\"" + Name + "\""; }

  void Step() {
    TRandomProject& P = FWorld.Projects[Pick(FRng, static_cast<int>(FWorld.Projects.size()))];
    const std::vector<String> Open = FIDE->OpenProjects();
    const bool IsOpen = std::any_of(Open.begin(), Open.end(),
                                    [&](const String& N) { return SameText(N, P.FileName); });
    const bool IsActive = SameText(FIDE->ActiveProject(), P.FileName);
    switch (Pick(FRng, 12)) {
      case 0:
      case 1:
      case 2:
      case 3:
        if (IsOpen && !IsActive) PlannedSwitch(P, Chance(FRng, 70) ? "activate" : "open");
        break;
      case 4:
      case 5:
        // Only open projects are planned; a project added is planned at its
        // next activation.
        if (!IsOpen) Do("add " + Quoted(P.FileName), [&] { FIDE->Add(P.FileName); });
        break;
      case 6:
        if (!IsOpen) Do("open " + Quoted(P.FileName), [&] { FIDE->Open(P.FileName); });
        break;
      case 7:
        if (IsOpen) Do("close " + Quoted(P.FileName), [&] { FIDE->Close(P.FileName); });
        break;
      case 8:
      case 9:
        UsersOwn();
        break;
      case 10:
        if (Chance(FRng, 40))
          Do("-- restart", [&] {
            FIDE->Quit();
            FIDE->Start();
          });
        break;
      default:
        break;
    }
  }

  // A failed load or a refused unload of the user's is shown, as the
  // program shows it, and the session goes on.
  template <typename F>
  void Do(const String& Line, F&& Action) {
    Log(Line);
    try {
      Action();
    } catch (const EPackageError&) {
    }
  }

  // A load or unload of the user's own, of a design package of the machine.
  void UsersOwn() {
    std::vector<const TRandomPackage*> Design;
    for (const TRandomPackage& P : FWorld.Packages)
      if (!P.RunOnly) Design.push_back(&P);
    const TRandomPackage& P = *Design[Pick(FRng, static_cast<int>(Design.size()))];
    if (Chance(FRng, 50))
      Do("load " + Quoted(P.FileName), [&] { FIDE->LoadPackage(P.FileName); });
    else
      Do("unload " + Quoted(P.FileName), [&] { FIDE->UnloadPackage(P.FileName); });
  }

  void PlannedSwitch(const TRandomProject& P, const String& Verb) {
    Log("plan " + Quoted(P.FileName));
    const std::vector<String> Plan = FIDE->DescribeProjectChange(P.FileName);
    Log(Verb + " " + Quoted(P.FileName));
    FIDE->ClearTrace();
    if (Verb == "open")
      FIDE->Open(P.FileName);
    else
      FIDE->Activate(P.FileName);
    const std::vector<TMove> Planned = PlannedMoves(Plan);
    const std::vector<TMove> Made = MadeMoves(FIDE->Trace());
    const String Difference = Compare(Planned, Made, Lifted(Plan, FIDE->Trace()));
    if (Difference.empty()) return;
    String Text;
    for (const String& Line : Plan) Text += "\n      " + Line;
    Fail(Verb + " " + P.FileName + ": " + Difference + "\n    the plan:" + Text +
         "\n    the add-in's moves:" + Describe(Made));
  }

  std::mt19937 FRng;
  String FRoot;
  std::optional<TMachineBuilder> FMachine;
  TRandomWorld FWorld;
  std::optional<TStandInIDE> FIDE;
  String FScript;
  String FFailure;
};

// A run costs about 8 ms of CPU on the Linux build (a start, a dozen steps, a
// quit, all in this process): 4000 seeds take about 33 s of CPU, 4 s a range
// side by side. Several times as much under the sanitizers; under Wine every
// call costs more again, and a few seeds a range still take each path.
#if defined(_WIN32)
constexpr unsigned DefaultRuns = 50;
#elif defined(__SANITIZE_ADDRESS__)
constexpr unsigned DefaultRuns = 400;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr unsigned DefaultRuns = 400;
#else
constexpr unsigned DefaultRuns = 4000;
#endif
#else
constexpr unsigned DefaultRuns = 4000;
#endif

// Seeds 1 to DefaultRuns in this many ranges, each a test of its own.
constexpr unsigned Ranges = 10;

}  // namespace

class PlanSwitchTest : public TSeededSuite<PlanSwitchTest> {
 protected:
  static void SetUpTestSuite() { PrepareFolder("velmoran-plans"); }
};

TEST_P(PlanSwitchTest, ThePlanSaysWhatTheSwitchThenDoes) {
  const TSeedRange Seeds = SeedRangeOf("VELMORAN_PLAN", DefaultRuns, Ranges, GetParam());
  int Failures = 0;
  for (unsigned Seed = Seeds.First; Seed < Seeds.First + Seeds.Count && Failures < 3; ++Seed) {
    const String Root = FTemp->File("plan" + std::to_string(Seed));
    String Failure;
    {
      TPlanRun Run(Seed, Root, FModule);
      Failure = Run.Execute();
    }
    if (!Failure.empty()) {
      ++Failures;
      FKeep = true;
      ADD_FAILURE() << "seed " << Seed << " (rerun alone with VELMORAN_PLAN_SEED=" << Seed
                    << "): " << Failure;
    } else {
      std::error_code Ignored;
      fs::remove_all(Root, Ignored);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlanSwitchTest, ::testing::Range(0u, Ranges),
                         [](const ::testing::TestParamInfo<unsigned>& Info) {
                           return "Range" + std::to_string(Info.param);
                         });
