// The package list's duplicate-free adding and its removing, on lists of the
// length a wildcard that forbids a whole component suite produces. Adding
// goes into an empty list and into one that holds every name already (all
// skipped); removing takes every name out again, mentioned in another letter
// case.
#include <benchmark/benchmark.h>

#include "System.SysUtils.h"
#include "uPackageVelmoran.Utils.h"

namespace {

TStringList Names(int ACount, bool AUpper = false) {
  TStringList List;
  for (int I = 0; I < ACount; ++I) {
    String Name = "C:\\Components\\Bpl\\dclPackage" + IntToStr(I) + "150.bpl";
    List.Add(AUpper ? UpperCase(Name) : Name);
  }
  return List;
}

void PackageListAddNew(benchmark::State& State) {
  const TStringList Source = Names(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TPackageList List;
    List.AddPackages(Source);
    benchmark::DoNotOptimize(List.GetCount());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void PackageListAddPresent(benchmark::State& State) {
  const TStringList Source = Names(static_cast<int>(State.range(0)), true);
  TPackageList List;
  List.Assign(Names(static_cast<int>(State.range(0))));
  for (auto _ : State) {
    List.AddPackages(Source);
    benchmark::DoNotOptimize(List.GetCount());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void PackageListRemoveAll(benchmark::State& State) {
  const TStringList All = Names(static_cast<int>(State.range(0)));
  const TStringList Source = Names(static_cast<int>(State.range(0)), true);
  for (auto _ : State) {
    State.PauseTiming();
    TPackageList List;
    List.Assign(All);
    State.ResumeTiming();
    List.RemovePackages(Source);
    benchmark::DoNotOptimize(List.GetCount());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

}  // namespace

BENCHMARK(PackageListAddNew)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PackageListAddPresent)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PackageListRemoveAll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
