// The stand-in IDE with the add-in, in process, on generated machine roots of
// 100 to 30,000 installed design packages in either layout (see BenchRoot.h;
// the second argument is 0 for one folder, 1 for a folder per library). Each
// benchmark times one phase only; what leads up to it runs untimed:
//   StartUp      Start: the core packages, then every Known Packages value
//   FirstSwitch  opening project A: a tenth of the packages unloaded
//   Switch       A to B and back, alternately: a tenth reloaded, a tenth unloaded
//   Close        closing the active project: its unloads undone
//   Quit         quitting with project A active
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "BenchRoot.h"
#include "StandInIDE.h"

namespace {

// One root per size and layout for the whole run; made on first use.
const String& RootFor(const benchmark::State& State) {
  static std::map<std::pair<int64_t, int64_t>, String> Roots;
  const int Packages = static_cast<int>(State.range(0));
  const auto Layout =
      State.range(1) == 0 ? BenchRoot::TLayout::OneFolder : BenchRoot::TLayout::FolderPerLibrary;
  String& Root = Roots[{Packages, State.range(1)}];
  if (Root.empty()) {
    String Template =
        (std::filesystem::temp_directory_path() / "velmoran-hostbench-XXXXXX").string();
    if (!mkdtemp(Template.data())) throw std::runtime_error("cannot make a temporary folder");
    Root = Template + "/root";
    BenchRoot::MakeBenchRoot(Root, Packages, VELMORAN_ADDIN_MODULE, Layout);
    static struct TCleanUp {
      ~TCleanUp() {
        std::error_code Ignored;
        for (const auto& [N, R] : Roots)
          std::filesystem::remove_all(std::filesystem::path(R).parent_path(), Ignored);
      }
    } CleanUp;
  }
  return Root;
}

template <class Fn>
double Seconds(Fn&& Phase) {
  auto Start = std::chrono::steady_clock::now();
  Phase();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

size_t ListedCount(const TStandInIDE& IDE) { return IDE.Packages().size(); }

void StartUp(benchmark::State& State) {
  const String& Root = RootFor(State);
  size_t Listed = 0;
  for (auto _ : State) {
    TStandInIDE IDE(Root);
    State.SetIterationTime(Seconds([&] { IDE.Start(); }));
    Listed = ListedCount(IDE);
    IDE.Quit();
  }
  State.counters["listed"] = static_cast<double>(Listed);
}

void FirstSwitch(benchmark::State& State) {
  const String& Root = RootFor(State);
  size_t Listed = 0;
  for (auto _ : State) {
    TStandInIDE IDE(Root);
    IDE.Start();
    State.SetIterationTime(Seconds([&] { IDE.Open(BenchRoot::ProjectA); }));
    Listed = ListedCount(IDE);
    IDE.Quit();
  }
  State.counters["listed"] = static_cast<double>(Listed);
}

void Switch(benchmark::State& State) {
  const String& Root = RootFor(State);
  TStandInIDE IDE(Root);
  IDE.Start();
  IDE.Open(BenchRoot::ProjectA);
  IDE.Add(BenchRoot::ProjectB);
  bool ToA = true;
  for (auto _ : State) {
    State.SetIterationTime(
        Seconds([&] { IDE.Activate(ToA ? BenchRoot::ProjectA : BenchRoot::ProjectB); }));
    ToA = !ToA;
  }
  State.counters["listed"] = static_cast<double>(ListedCount(IDE));
  IDE.Quit();
}

void Close(benchmark::State& State) {
  const String& Root = RootFor(State);
  for (auto _ : State) {
    TStandInIDE IDE(Root);
    IDE.Start();
    IDE.Open(BenchRoot::ProjectA);
    State.SetIterationTime(Seconds([&] { IDE.Close(BenchRoot::ProjectA); }));
    IDE.Quit();
  }
}

void Quit(benchmark::State& State) {
  const String& Root = RootFor(State);
  for (auto _ : State) {
    TStandInIDE IDE(Root);
    IDE.Start();
    IDE.Open(BenchRoot::ProjectA);
    State.SetIterationTime(Seconds([&] { IDE.Quit(); }));
  }
}

// A few iterations each: one iteration at 30,000 packages is a whole session.
void Sizes(benchmark::internal::Benchmark* B) {
  B->ArgNames({"packages", "layout"});
  for (int64_t Layout : {0, 1})
    for (int64_t Packages : {100, 1000, 3000, 10000, 30000}) B->Args({Packages, Layout});
  B->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(StartUp)->Apply(Sizes);
BENCHMARK(FirstSwitch)->Apply(Sizes);
BENCHMARK(Switch)->Apply(Sizes);
BENCHMARK(Close)->Apply(Sizes);
BENCHMARK(Quit)->Apply(Sizes);
