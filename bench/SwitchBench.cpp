// A project switch on IDEs of 100, 1,000 and 10,000 listed packages: each
// project forbids ten packages by name and three families by wildcard (every
// one with dependants) and requires five packages of its own. One iteration is
// one switch, alternately to either project, so each undoes the other.
// ProjectSwitchKnown does the same with a Known Packages key that holds a value
// for every listed design package, as an IDE's does, so that the add-in's
// record for a killed session is written as it is on a real machine.
#include <benchmark/benchmark.h>

#include "BenchMachine.h"
#include "SyntheticIDE.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "uPackageVelmoran.Handler.h"

namespace {

const char* const Projects[] = {"C:\\Projects\\A\\A.dproj", "C:\\Projects\\B\\B.dproj"};
const char* const Tags[] = {"A", "B"};

String FamilyBase(int AFamily, bool AInBin) {
  return AInBin ? String(TBenchMachine::BinDir) + "\\dclIde" + IntToStr(AFamily) + "150.bpl"
                : "C:\\Components\\V" + IntToStr(AFamily % 20) + "\\dclFam" + IntToStr(AFamily) +
                      "150.bpl";
}

// N listed packages: the IDE's three runtime packages, two wildcard families
// per project of two packages each, and families of four (a base and three
// packages requiring it) up to N; every tenth family belongs to the IDE.
void BuildIDE(TSyntheticIDE& AIDE, int APackages) {
  int Listed = 0;
  auto Add = [&](const String& FileName, bool IDEPackage, const std::vector<String>& Requires,
                 bool RunOnly = false) {
    AIDE.AddPackage({FileName, ChangeFileExt(ExtractFileName(FileName), ""), "Package " + FileName,
                     RunOnly, IDEPackage, Requires});
    ++Listed;
  };
  const String Bin = TBenchMachine::BinDir;
  Add(Bin + "\\rtl150.bpl", true, {}, true);
  Add(Bin + "\\vcl150.bpl", true, {"rtl150.bpl"}, true);
  Add(Bin + "\\designide150.bpl", true, {"rtl150.bpl", "vcl150.bpl"}, true);
  for (const char* Tag : Tags) {
    for (const char* Kind : {"Grid", "Chart", "Rep"}) {
      const String Dir = String(Kind) == "Rep" ? "C:\\Components\\Wild\\" : "C:\\Components\\V1\\";
      const String First = String("dcl") + Kind + Tag + "1150.bpl";
      Add(Dir + First, false, {"rtl150.bpl"});
      Add(Dir + "dcl" + Kind + Tag + "2150.bpl", false, {"rtl150.bpl", First});
    }
  }
  for (int Family = 0; Listed < APackages; ++Family) {
    const bool InBin = Family % 10 == 9;
    const String Base = FamilyBase(Family, InBin);
    Add(Base, InBin, {"rtl150.bpl", "designide150.bpl"});
    for (int K = 1; K <= 3 && Listed < APackages; ++K) {
      Add(ChangeFileExt(Base, "") + "x" + IntToStr(K) + ".bpl", InBin,
          {"rtl150.bpl", ExtractFileName(Base)});
    }
  }
  // What the projects require: known, not listed.
  for (int P = 0; P < 2; ++P) {
    for (int K = 1; K <= 5; ++K) {
      AIDE.AddPackage(
          {ExtractFileDir(Projects[P]) + "\\Bpl\\dclReq" + Tags[P] + IntToStr(K) + ".bpl",
           "req",
           "Required",
           false,
           false,
           {"rtl150.bpl"}},
          false);
    }
  }
}

void WriteProjects(TBenchMachine& AMachine) {
  for (int P = 0; P < 2; ++P) {
    std::vector<String> Forbidden;
    for (int F = 0; F < 10; ++F) {
      // Families 9 and 19 are the IDE's.
      const int Family = F < 9 ? P * 10 + F : 20 + P;
      const String Base = FamilyBase(Family, false);
      Forbidden.push_back(F % 2 ? "+" + ExtractFileName(Base) : Base);
    }
    Forbidden.push_back(String("+dclGrid") + Tags[P] + "*");
    Forbidden.push_back(String("+dclChart") + Tags[P] + "?*.bpl");
    Forbidden.push_back(String("C:\\Components\\Wild\\dclRep") + Tags[P] + "[0-9]*");
    std::vector<String> Required;
    for (int K = 1; K <= 5; ++K)
      Required.push_back("Bpl\\dclReq" + String(Tags[P]) + IntToStr(K) + ".bpl");
    AMachine.WriteSettings(Projects[P], Required, Forbidden);
  }
}

// A value for every listed design package, as the IDE keeps them.
void WriteKnownPackages(TSyntheticIDE& AIDE) {
  TRegistry Registry;
  Registry.OpenKey("Software\\Embarcadero\\BDS\\18.0\\Known Packages", true);
  auto* Services = dynamic_cast<IOTAPackageServices*>(BorlandIDEServices.get());
  for (int I = 0; I < Services->GetPackageCount(); ++I) {
    DelphiInterface<IOTAPackageInfo> Info = Services->GetPackage(I);
    if (!Info->GetRuntimeOnly()) Registry.WriteString(Info->GetFileName(), Info->GetDescription());
  }
  (void)AIDE;
}

void Switch(benchmark::State& State, bool AKnownPackages) {
  TBenchMachine Machine;
  WriteProjects(Machine);
  TSyntheticIDE IDE;
  BuildIDE(IDE, static_cast<int>(State.range(0)));
  Registry::Clear();
  if (AKnownPackages) WriteKnownPackages(IDE);
  TPackageHandler Handler(CreateServiceContainer());
  Handler.Initialize();
  // Settle into the alternation: A, then B undoing A.
  Handler.HandleProjectChange(Projects[0]);
  int Next = 1;
  const long long ReadsBefore = IDE.GetPackageReads();
  for (auto _ : State) {
    Handler.HandleProjectChange(Projects[Next]);
    Next = 1 - Next;
  }
  TStringList Unloaded;
  Unloaded.SetCommaText(Handler.GetLastUnloaded());
  State.counters["unloaded"] = Unloaded.GetCount();
  // Packages read per switch, over the number listed: passes over the list.
  State.counters["passes"] = static_cast<double>(IDE.GetPackageReads() - ReadsBefore) /
                             static_cast<double>(State.iterations()) /
                             static_cast<double>(IDE.ListedFileNames().size());
  {
    TRegistry Registry;
    TStringList Names;
    if (Registry.OpenKeyReadOnly("Software\\Embarcadero\\BDS\\18.0\\Known Packages"))
      Registry.GetValueNames(Names);
    State.counters["known"] = Names.GetCount();
  }
  Registry::Clear();
}

void ProjectSwitch(benchmark::State& State) { Switch(State, false); }
void ProjectSwitchKnown(benchmark::State& State) { Switch(State, true); }

}  // namespace

BENCHMARK(ProjectSwitch)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectSwitchKnown)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
