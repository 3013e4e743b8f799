// The current user's hive with one key of 100 or 10,000 values, the size of
// Known Packages on a large machine:
//   ReadRegFile   HKCU.reg parsed and made the hive, as at start-up
//   WriteRegFile  the hive written as HKCU.reg
//   WriteValue    one value overwritten, in the middle of the key
//   AddValue      one value added, then deleted again
//   DeleteValue   one value in the middle deleted, then written again (so it
//                 moves to the end, and the key's gaps are closed now and then)
//   ReadValue     one value read, and one missing name looked for
#include <benchmark/benchmark.h>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

namespace {

const char* const KeyPath = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";

String ValueName(int I) { return "C:\\Components\\Bpl\\dclBench" + IntToStr(I) + "_150.bpl"; }

std::vector<Registry::TKey> MakeHive(int Values) {
  Registry::TKey Key{KeyPath, {}};
  for (int I = 0; I < Values; ++I)
    Key.Values.push_back(Registry::TValue{ValueName(I), "Bench package " + IntToStr(I), true, ""});
  return {Key};
}

// The hive made and the key opened, for the benchmarks that change values.
struct THiveFixture {
  explicit THiveFixture(int Values) {
    Registry::Clear();
    Registry::Restore(MakeHive(Values));
    Reg.OpenKey(KeyPath, false);
  }
  ~THiveFixture() { Registry::Clear(); }
  TRegistry Reg;
};

void ReadRegFile(benchmark::State& State) {
  const TBytes File = Registry::FormatRegFile(MakeHive(static_cast<int>(State.range(0))));
  for (auto _ : State) {
    Registry::Restore(Registry::ParseRegFile(File, "HKCU.reg"));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * File.size()));
  Registry::Clear();
}

void WriteRegFile(benchmark::State& State) {
  Registry::Restore(MakeHive(static_cast<int>(State.range(0))));
  for (auto _ : State) {
    benchmark::DoNotOptimize(Registry::FormatRegFile(Registry::Snapshot()));
  }
  Registry::Clear();
}

void WriteValue(benchmark::State& State) {
  const int Values = static_cast<int>(State.range(0));
  THiveFixture Hive(Values);
  const String Name = ValueName(Values / 2);
  int I = 0;
  for (auto _ : State) Hive.Reg.WriteString(Name, (++I % 2) ? "odd" : "even");
}

void AddValue(benchmark::State& State) {
  THiveFixture Hive(static_cast<int>(State.range(0)));
  const String Name = ValueName(-1);
  for (auto _ : State) {
    Hive.Reg.WriteString(Name, "new");
    Hive.Reg.DeleteValue(Name);
  }
}

void DeleteValue(benchmark::State& State) {
  const int Values = static_cast<int>(State.range(0));
  THiveFixture Hive(Values);
  int I = 0;
  for (auto _ : State) {
    // A different value each time, so that the key's gaps grow and are closed.
    const String Name = ValueName((Values / 2 + I++) % Values);
    Hive.Reg.DeleteValue(Name);
    Hive.Reg.WriteString(Name, "back");
  }
}

void ReadValue(benchmark::State& State) {
  const int Values = static_cast<int>(State.range(0));
  THiveFixture Hive(Values);
  const String Name = UpperCase(ValueName(Values / 2));
  const String Missing = ValueName(-1);
  for (auto _ : State) {
    benchmark::DoNotOptimize(Hive.Reg.ReadString(Name));
    benchmark::DoNotOptimize(Hive.Reg.ValueExists(Missing));
  }
}

void Sizes(benchmark::internal::Benchmark* B) { B->Arg(100)->Arg(10000); }

}  // namespace

BENCHMARK(ReadRegFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRegFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteValue)->Apply(Sizes);
BENCHMARK(AddValue)->Apply(Sizes);
BENCHMARK(DeleteValue)->Apply(Sizes);
BENCHMARK(ReadValue)->Apply(Sizes);
