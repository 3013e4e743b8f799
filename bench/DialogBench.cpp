// The options dialog's OK with very long lists, in process, on a generated
// root of 100 packages (see BenchRoot.h) with project A active: the Required
// box set to N entries the way a script sets it ("set Required A|B|..."),
// then OK, which hands the lists to the handler and saves the settings file.
// One iteration is the whole command; what leads up to it runs untimed. The
// time should grow with N, not with its square.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "BenchRoot.h"
#include "DialogLines.h"
#include "StandInIDE.h"
#include "System.SysUtils.h"

namespace {

String MakeRoot() {
  String Template =
      (std::filesystem::temp_directory_path() / "velmoran-dialogbench-XXXXXX").string();
  if (!mkdtemp(Template.data())) throw std::runtime_error("cannot make a temporary folder");
  BenchRoot::MakeBenchRoot(Template + "/root", 100, VELMORAN_ADDIN_MODULE);
  return Template;
}

// "set Required C:\Lib\P0\dclP0_150.bpl|C:\Lib\P1\dclP1_150.bpl|..."
String SetRequiredLine(int AEntries) {
  String Line = "set Required ";
  for (int I = 0; I < AEntries; ++I) {
    if (I > 0) Line += '|';
    Line += "C:\\Lib\\P" + IntToStr(I) + "\\dclP" + IntToStr(I) + "_150.bpl";
  }
  return Line;
}

void DialogOK(benchmark::State& State) {
  const String Folder = MakeRoot();
  const int Entries = static_cast<int>(State.range(0));
  const String Set = SetRequiredLine(Entries);
  {
    TStandInIDE IDE(Folder + "/root");
    IDE.Start();
    IDE.Open(BenchRoot::ProjectA);
    for (auto _ : State) {
      int Next = 0;
      TDialogLines Lines(
          [&]() -> std::optional<String> {
            if (Next == 0) return ++Next, Set;
            if (Next == 1) return ++Next, String("ok");
            return std::nullopt;
          },
          [](const String&) {}, [](const String&) {});
      TModalDriverScope Scope(&Lines);
      const auto Start = std::chrono::steady_clock::now();
      IDE.InvokeMenu("Package Velmoran");
      State.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
    IDE.Quit();
  }
  std::error_code Ignored;
  std::filesystem::remove_all(Folder, Ignored);
  State.counters["entries"] = Entries;
}

}  // namespace

BENCHMARK(DialogOK)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
