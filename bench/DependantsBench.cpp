// The dependants walk on a ladder of 30 diamonds: both packages of each level
// require both packages of the level below, so the paths from the bottom double
// with every level. The IDE is frozen (it takes the unloads but keeps listing
// the packages), so every iteration repeats the same walk; an iteration is the
// whole switch to the project that forbids the bottom package, settings file
// read included. The second benchmark is that switch with nothing to walk.
#include <benchmark/benchmark.h>

#include "BenchMachine.h"
#include "SyntheticIDE.h"
#include "System.SysUtils.h"
#include "uPackageVelmoran.Handler.h"

namespace {

void Ladder(benchmark::State& State, bool AForbidBottom) {
  TBenchMachine Machine;
  TSyntheticIDE IDE;
  const int Levels = static_cast<int>(State.range(0));
  IDE.AddPackage({"C:\\Lib\\P.bpl", "P", "P", false, false, {}});
  std::vector<String> Below{"P.bpl"};
  for (int Level = 1; Level <= Levels; ++Level) {
    const String A = "L" + IntToStr(Level) + "a.bpl";
    const String B = "L" + IntToStr(Level) + "b.bpl";
    IDE.AddPackage({"C:\\Lib\\" + A, A, "A", false, false, Below});
    IDE.AddPackage({"C:\\Lib\\" + B, B, "B", false, false, Below});
    Below = {A, B};
  }
  IDE.SetFrozen(true);
  Machine.WriteSettings("C:\\Work\\W.dproj", {}, {AForbidBottom ? "+P.bpl" : "+Absent.bpl"});
  TPackageHandler Handler(CreateServiceContainer());
  for (auto _ : State) {
    Handler.HandleProjectChange("C:\\Work\\W.dproj");
    IDE.ClearCalls();
  }
  State.counters["dependant lookups/iter"] = benchmark::Counter(
      static_cast<double>(IDE.GetRequiredByCalls()), benchmark::Counter::kAvgIterations);
}

void DiamondLadder(benchmark::State& State) { Ladder(State, true); }
void DiamondLadderNothingForbidden(benchmark::State& State) { Ladder(State, false); }

}  // namespace

BENCHMARK(DiamondLadder)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(DiamondLadderNothingForbidden)->Arg(30)->Unit(benchmark::kMicrosecond);
