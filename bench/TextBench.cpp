// The runtime's comparisons without regard to case and its file-name
// splitting, on the kind of names the handler compares by the thousand:
// ASCII package file names with directories, and the odd non-ASCII one.
#include <benchmark/benchmark.h>

#include "System.Classes.h"
#include "System.SysUtils.h"

namespace {

const String AsciiName =
    "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl\\dclGrid3_150.bpl";
const String AsciiUpper =
    "C:\\USERS\\PUBLIC\\DOCUMENTS\\EMBARCADERO\\STUDIO\\18.0\\BPL\\DCLGRID3_150.BPL";
// The same name under a folder with non-ASCII letters.
const String WideName = "C:\\Users\\J\xC3\xBCrgen\\Documents\\\xC3\x89tudes\\Bpl\\dclGrid3_150.bpl";
const String WideUpper =
    "C:\\USERS\\J\xC3\x9CRGEN\\DOCUMENTS\\\xC3\x89TUDES\\BPL\\DCLGRID3_150.BPL";

void SameTextAscii(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(SameText(AsciiName, AsciiUpper));
}

void SameTextNonAscii(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(SameText(WideName, WideUpper));
}

void CompareTextAscii(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(CompareText(AsciiName, AsciiUpper + "x"));
}

void UpperCaseAscii(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(UpperCase(AsciiName));
}

void UpperCaseNonAscii(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(UpperCase(WideName));
}

// A string list's IndexOf over a list of package names, the last one wanted.
void IndexOfPackageNames(benchmark::State& State) {
  TStringList List;
  for (int I = 0; I < State.range(0); ++I) {
    List.Add("C:\\Components\\Bpl\\dclPackage" + IntToStr(I) + "150.bpl");
  }
  const String Wanted = UpperCase(List.Get(List.GetCount() - 1));
  for (auto _ : State) benchmark::DoNotOptimize(List.IndexOf(Wanted));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void ExtractFileNameOfAPath(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(ExtractFileName(AsciiName));
}

void ExtractFileExtOfAPath(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(ExtractFileExt(AsciiName));
}

void ExtractFilePathOfAPath(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(ExtractFilePath(AsciiName));
}

}  // namespace

BENCHMARK(SameTextAscii);
BENCHMARK(SameTextNonAscii);
BENCHMARK(CompareTextAscii);
BENCHMARK(UpperCaseAscii);
BENCHMARK(UpperCaseNonAscii);
BENCHMARK(IndexOfPackageNames)->Arg(1000);
BENCHMARK(ExtractFileNameOfAPath);
BENCHMARK(ExtractFileExtOfAPath);
BENCHMARK(ExtractFilePathOfAPath);
