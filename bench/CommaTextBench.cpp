// Joining and splitting the comma text the handler keeps its lists in, and
// the package list's duplicate-free adding, whose linear membership test makes
// it quadratic in the list's length.
#include <benchmark/benchmark.h>

#include "System.SysUtils.h"
#include "uPackageVelmoran.Utils.h"

namespace {

// Package file names; every tenth lies under a folder with a blank and so is
// quoted when joined.
TStringList Names(int ACount) {
  TStringList List;
  for (int I = 0; I < ACount; ++I) {
    List.Add((I % 10 ? String("C:\\Components\\Bpl\\") : String("C:\\My Components\\Bpl\\")) +
             "dclPackage" + IntToStr(I) + "150.bpl");
  }
  return List;
}

void CommaTextJoin(benchmark::State& State) {
  const TStringList List = Names(static_cast<int>(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(List.GetCommaText());
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void CommaTextSplit(benchmark::State& State) {
  const String Text = Names(static_cast<int>(State.range(0))).GetCommaText();
  TStringList List;
  for (auto _ : State) {
    List.SetCommaText(Text);
    benchmark::DoNotOptimize(List.GetCount());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void PackageListAdd(benchmark::State& State) {
  const String Text = Names(static_cast<int>(State.range(0))).GetCommaText();
  for (auto _ : State) {
    TPackageList List;
    List.AddPackages(Text);
    benchmark::DoNotOptimize(List.GetCount());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

}  // namespace

BENCHMARK(CommaTextJoin)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(CommaTextSplit)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(PackageListAdd)->Arg(10)->Arg(100)->Arg(1000);
