// A forbidden package goes after every package that depends on it, and comes
// back before them.
#include <gmock/gmock.h>

#include <filesystem>

#include "Bounded.h"
#include "HandlerFixture.h"
#include "SyntheticIDE.h"
#include "System.SysUtils.h"
#include "TempDir.h"

using namespace fixture;
using ::testing::ElementsAreArray;

namespace {

// A package of a case. Requires names only what matters to the shape, since the test adds
// rtl150.bpl to each package itself.
struct TLibPackage {
  const char* ShortFileName;
  std::vector<String> Requires;
};

// One dependency graph with its expected orders. In the cases below Reloaded is Unloaded read
// backwards: the diamond unloads C, A, B, P and reloads P, B, A, C.
struct TOrderCase {
  const char* Shape;
  std::vector<TLibPackage> Packages;  // in load order
  std::vector<String> Forbidden;
  std::vector<String> Unloaded;  // short file names, in unload order
  std::vector<String> Reloaded;
};

std::ostream& operator<<(std::ostream& Out, const TOrderCase& Case) { return Out << Case.Shape; }

std::vector<String> Prefixed(const char* APrefix, const std::vector<String>& ANames) {
  std::vector<String> Result;
  for (const String& Name : ANames) Result.push_back(APrefix + Name);
  return Result;
}

// In the last case D requires both forbidden packages, so it must go once, ahead of P and Q. Its
// entry "+q.bpl" also differs in case from Q.bpl and still has to match.
const TOrderCase OrderCases[] = {
    {"leaf", {{"P.bpl", {}}}, {"C:\\Lib\\P.bpl"}, {"P.bpl"}, {"P.bpl"}},
    {"chain",
     {{"P.bpl", {}}, {"B.bpl", {"P.bpl"}}, {"C.bpl", {"B.bpl"}}},
     {"C:\\Lib\\P.bpl"},
     {"C.bpl", "B.bpl", "P.bpl"},
     {"P.bpl", "B.bpl", "C.bpl"}},
    {"diamond",
     {{"P.bpl", {}}, {"A.bpl", {"P.bpl"}}, {"B.bpl", {"P.bpl"}}, {"C.bpl", {"A.bpl", "B.bpl"}}},
     {"C:\\Lib\\P.bpl"},
     {"C.bpl", "A.bpl", "B.bpl", "P.bpl"},
     {"P.bpl", "B.bpl", "A.bpl", "C.bpl"}},
    {"shared dependant",
     {{"P.bpl", {}}, {"Q.bpl", {}}, {"D.bpl", {"P.bpl", "Q.bpl"}}},
     {"C:\\Lib\\P.bpl", "+q.bpl"},
     {"D.bpl", "P.bpl", "Q.bpl"},
     {"Q.bpl", "P.bpl", "D.bpl"}},
};

}  // namespace

class TDependantOrderTest : public THandlerTest,
                            public ::testing::WithParamInterface<TOrderCase> {};

TEST_P(TDependantOrderTest, UnloadsDependantsFirstAndReloadsInReverse) {
  const TOrderCase& Case = GetParam();
  // Takes the place of the fixture's PATH, with C:\Lib instead of the Acme folder, because the
  // packages of a case name each other in Requires without a directory.
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;$(BDSBIN);C:\\Lib");
  for (const TLibPackage& Package : Case.Packages) {
    std::vector<String> Requires{"rtl150.bpl"};
    Requires.insert(Requires.end(), Package.Requires.begin(), Package.Requires.end());
    const String FileName = String("C:\\Lib\\") + Package.ShortFileName;
    Machine().AddPackage(FileName, ChangeFileExt(Package.ShortFileName, ""), "Lib", false, false,
                         Requires);
    Machine().AddKnownPackage(FileName, "Lib");
  }
  WriteSettings(ProjectA, "", {}, Case.Forbidden);
  StartIDE();

  Handler().HandleProjectChange(ProjectA);
  EXPECT_THAT(PackageCalls(), ElementsAreArray(Prefixed("unload ", Case.Unloaded)));
  // The handler's record holds full file names where the trace helper gives short ones, hence the
  // different prefix on the same expected list.
  EXPECT_THAT(SplitComma(Handler().GetLastUnloaded()),
              ElementsAreArray(Prefixed("C:\\Lib\\", Case.Unloaded)));

  // Without this the unloads of the switch would still be in the trace and precede the reloads.
  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectA);
  EXPECT_THAT(PackageCalls(), ElementsAreArray(Prefixed("load ", Case.Reloaded)));
}

INSTANTIATE_TEST_SUITE_P(Shapes, TDependantOrderTest, ::testing::ValuesIn(OrderCases));

// ---------------------------------------------------------------------------
// Shapes the stand-in IDE cannot hold: a cycle, and a lattice whose paths grow
// exponentially with its depth. The IDE here gives up past a call budget, so a
// walk that does not end fails instead of hanging.

class TDependantWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has to be set before the first machine path is used, which is the C:\Work folder on
    // the next line.
    SetMachineRoot(FRootDir);
    ASSERT_TRUE(ForceDirectories("C:\\Work"));
  }
  // The handler goes before the IDE whose services it uses. FHandler is also declared after FIDE,
  // so plain member destruction would keep the same order.
  void TearDown() override {
    FHandler.reset();
    FIDE.reset();
  }
  // Writes settings that hold a single forbidden entry and no other section. The file shares its
  // base name with the W.dproj that Switch opens, so call this before Switch.
  void Forbid(const String& AEntry) {
    const String Text = "[Forbidden]\r\n" + AEntry + "\r\n";
    WriteAllBytesAtomic("C:\\Work\\W.velmrn", TBytes(Text.begin(), Text.end()));
  }
  void Add(const String& AShortFileName, const std::vector<String>& ARequires) {
    FIDE->AddPackage(
        {"C:\\Lib\\" + AShortFileName, AShortFileName, "Lib", false, false, ARequires});
  }
  std::vector<String> Unloads() const {
    std::vector<String> Names;
    for (const String& Call : FIDE->Calls()) {
      // The 7 is the length of "unload ", so "unload C:\Lib\B.bpl" gives "B.bpl". Calls of other
      // kinds are skipped.
      if (Call.rfind("unload ", 0) == 0) Names.push_back(ExtractFileName(Call.substr(7)));
    }
    return Names;
  }
  // Creates a fresh handler and makes its first project change, without the Initialize that
  // THandlerTest::StartIDE runs. Packages, call budget and settings must be in place by then.
  void Switch() {
    FHandler = std::make_unique<TPackageHandler>(CreateServiceContainer());
    RunBounded("The dependants walk",
               [this] { FHandler->HandleProjectChange("C:\\Work\\W.dproj"); });
  }

  TTempDir FTemp{"velmoran-walk"};
  // Initialised from FTemp, so it has to stay declared after it.
  String FRootDir = FTemp.Path();
  std::unique_ptr<TSyntheticIDE> FIDE = std::make_unique<TSyntheticIDE>();
  std::unique_ptr<TPackageHandler> FHandler;
};

TEST_F(TDependantWalkTest, CycleEndsAndTakesEveryPackageOnce) {
  // A and B require each other; X requires A.
  Add("A.bpl", {"B.bpl"});
  // A already named B before B was added; this line closes the cycle.
  Add("B.bpl", {"A.bpl"});
  Add("X.bpl", {"A.bpl"});
  FIDE->SetCallBudget(1000);
  Forbid("+A.bpl");

  Switch();

  // B and X both require A, so they go before it. B is itself required by A, which the walk has
  // already met, so the walk stops there instead of taking A a second time.
  EXPECT_EQ(Unloads(), (std::vector<String>{"B.bpl", "X.bpl", "A.bpl"}));
  EXPECT_EQ(FHandler->GetLastUnloaded(), "C:\\Lib\\B.bpl,C:\\Lib\\X.bpl,C:\\Lib\\A.bpl");
}

TEST_F(TDependantWalkTest, LatticeOfSharedDependantsIsWalkedOncePerPackage) {
  // Thirty diamonds stacked: both packages of each level require both of the
  // level below. Walking every path would ask 2^30 times.
  constexpr int Levels = 30;
  Add("P.bpl", {});
  std::vector<String> Below{"P.bpl"};
  for (int Level = 1; Level <= Levels; ++Level) {
    const String A = "L" + IntToStr(Level) + "a.bpl";
    const String B = "L" + IntToStr(Level) + "b.bpl";
    Add(A, Below);
    Add(B, Below);
    Below = {A, B};
  }
  // Ample for 61 packages walked once each, yet far below the calls that following every path
  // would make.
  FIDE->SetCallBudget(10000);
  Forbid("+P.bpl");

  Switch();

  // Each package's dependants asked for once: 2 per level and P.
  EXPECT_EQ(FIDE->GetRequiredByCalls(), 2 * Levels + 1);
  // Top level first, "a" before "b" within a level: L30a, L30b, L29a and so on down to L1b, then
  // the forbidden P itself.
  std::vector<String> Expected;
  for (int Level = Levels; Level >= 1; --Level) {
    Expected.push_back("L" + IntToStr(Level) + "a.bpl");
    Expected.push_back("L" + IntToStr(Level) + "b.bpl");
  }
  Expected.push_back("P.bpl");
  EXPECT_EQ(Unloads(), Expected);
}
