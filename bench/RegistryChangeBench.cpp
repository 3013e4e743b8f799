// What one registry change costs the stand-in IDE, as a package load or unload
// makes it (a value written or deleted through TRegistry), on hives of 100 and
// 10,000 values: the change in memory, and on disk before the call returns.
// The machine root lies in the temporary folder (TMPDIR), so the figures
// include that file system's sync; TMPDIR=/dev/shm leaves the code alone.
// A change in memory looks its value up among the key's values, so the
// whole change still grows with a key that holds 10,000 of them; what the
// store adds for the disk does not.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "MachineBuilder.h"
#include "RegistryStore.h"
#include "StandInIDE.h"
#include "System.Win.Registry.h"

namespace {

const char* const BenchKey = "Software\\Velmoran\\Bench";

// A default machine whose hive holds Count more values in a key of their own,
// so that start-up does not try to load them as packages.
String MakeRoot(int Count) {
  String Root = (std::filesystem::temp_directory_path() / "velmoran-bench-XXXXXX").string();
  if (!mkdtemp(Root.data())) throw std::runtime_error("cannot make a temporary folder");
  TMachineBuilder Machine(Root);
  Machine.AddIDEPackages();
  std::vector<Registry::TKey> Keys =
      Registry::ParseRegFile(Machine.RegistryFileBytes(), Root + "/HKCU.reg");
  Registry::TKey Bench{BenchKey, {}};
  for (int I = 0; I < Count; ++I)
    Bench.Values.push_back({"C:\\Components\\Bpl\\dclPackage" + std::to_string(I) + "150.bpl",
                            "Package " + std::to_string(I), true, ""});
  Keys.push_back(Bench);
  const TBytes File = Registry::FormatRegFile(Keys);
  std::ofstream(Root + "/HKCU.reg", std::ios::binary)
      .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
  return Root;
}

// Alternately writes and deletes one more value of the key, as the IDE adds
// and removes a Known Packages value when a package loads and unloads.
void RegistryChange(benchmark::State& State) {
  const String Root = MakeRoot(static_cast<int>(State.range(0)));
  {
    TStandInIDE IDE(Root);
    IDE.Start();
    TRegistry Registry;
    if (!Registry.OpenKey(BenchKey, false)) throw std::runtime_error("no bench key");
    bool Present = false;
    for (auto _ : State) {
      if (Present)
        Registry.DeleteValue("C:\\Components\\Bpl\\dclBench150.bpl");
      else
        Registry.WriteString("C:\\Components\\Bpl\\dclBench150.bpl", "Bench");
      Present = !Present;
    }
    IDE.Quit();
  }
  State.SetItemsProcessed(State.iterations());
  std::error_code Ignored;
  std::filesystem::remove_all(Root, Ignored);
}

// The store's part of a change alone: the record appended to the log and
// synced. It must not grow with the hive.
void RegistryStoreRecord(benchmark::State& State) {
  const String Root = MakeRoot(static_cast<int>(State.range(0)));
  {
    TRegistryStore Store;
    Store.Load(Root, [](const String&) {});
    bool Present = false;
    for (auto _ : State) {
      Store.Record(Present ? Registry::TChange::DeleteValue : Registry::TChange::WriteValue,
                   BenchKey, "C:\\Components\\Bpl\\dclBench150.bpl", "Bench");
      Present = !Present;
    }
    Store.Close();
    Registry::Clear();
  }
  State.SetItemsProcessed(State.iterations());
  std::error_code Ignored;
  std::filesystem::remove_all(Root, Ignored);
}

}  // namespace

BENCHMARK(RegistryStoreRecord)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RegistryChange)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
