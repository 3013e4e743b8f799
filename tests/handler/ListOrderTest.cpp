// The handler reads the IDE's package list once per switch and then follows
// its own unloads and loads, on the IDE's habit of listing what it loads
// last. An IDE that lists loads elsewhere must get the same switch, read
// anew where the habit does not hold.
#include <gtest/gtest.h>

#include <memory>

#include "SyntheticIDE.h"
#include "System.SysUtils.h"
#include "TempDir.h"
#include "uPackageVelmoran.Handler.h"

namespace {

struct TOrderCase {
  const char* Name;
  bool LoadsFirst;
  // What the handler loaded for A: design packages in reverse list order.
  const char* LastRequired;
};

class TListOrderTest : public ::testing::TestWithParam<TOrderCase> {
 protected:
  void SetUp() override {
    SetMachineRoot(FRoot.Path());
    ASSERT_TRUE(ForceDirectories("C:\\Work"));
    Add("C:\\Lib\\Other.bpl", {}, true);
    Add("C:\\Lib\\FamA.bpl", {}, true);
    Add("C:\\Lib\\FamB.bpl", {"FamA.bpl"}, true);
    Add("C:\\Lib\\Base.bpl", {}, true);
    Add("C:\\Lib\\Dep.bpl", {"Base.bpl"}, true);
    Add("C:\\Req\\R1.bpl", {}, false);
    Add("C:\\Req\\R2.bpl", {}, false);
    FIDE->SetListLoadsFirst(GetParam().LoadsFirst);
    const String Text =
        "[Required]\r\nC:\\Req\\R1.bpl\r\nC:\\Req\\R2.bpl\r\n\r\n"
        "[Forbidden]\r\n+Fam*\r\n+Base.bpl\r\n";
    WriteAllBytesAtomic("C:\\Work\\A.velmrn", TBytes(Text.begin(), Text.end()));
    FHandler = std::make_unique<TPackageHandler>(CreateServiceContainer());
  }
  void TearDown() override {
    FHandler.reset();
    FIDE.reset();
  }
  void Add(const String& AFileName, const std::vector<String>& ARequires, bool AListed) {
    FIDE->AddPackage({AFileName, ExtractFileName(AFileName), "Lib", false, false, ARequires},
                     AListed);
  }
  // The calls of one switch, by short file name.
  std::vector<String> Switch(const String& AProject) {
    FIDE->ClearCalls();
    FHandler->HandleProjectChange(AProject);
    std::vector<String> Calls;
    for (const String& Call : FIDE->Calls()) {
      const size_t Space = Call.find(' ');
      Calls.push_back(Call.substr(0, Space + 1) + ExtractFileName(Call.substr(Space + 1)));
    }
    return Calls;
  }

  TTempDir FRoot{"velmoran-order"};
  std::unique_ptr<TSyntheticIDE> FIDE = std::make_unique<TSyntheticIDE>();
  std::unique_ptr<TPackageHandler> FHandler;
};

TEST_P(TListOrderTest, SwitchesAsIfTheListWereReadAnew) {
  const std::vector<String> Apply{"unload FamB.bpl", "unload FamA.bpl", "unload Dep.bpl",
                                  "unload Base.bpl", "load R1.bpl",     "load R2.bpl"};
  EXPECT_EQ(Switch("C:\\Work\\A.dproj"), Apply);
  EXPECT_EQ(FHandler->GetLastRequired(), GetParam().LastRequired);
  EXPECT_EQ(FHandler->GetLastUnloaded(),
            "C:\\Lib\\FamB.bpl,C:\\Lib\\FamA.bpl,C:\\Lib\\Dep.bpl,C:\\Lib\\Base.bpl");

  // Leaving A: what it loaded goes, in the order recorded, and what it
  // unloaded comes back, each package before its dependants.
  std::vector<String> Undo;
  TStringList Required;
  Required.SetCommaText(GetParam().LastRequired);
  for (const String& Name : Required) Undo.push_back("unload " + ExtractFileName(Name));
  for (const char* Name : {"Base.bpl", "Dep.bpl", "FamA.bpl", "FamB.bpl"})
    Undo.push_back(String("load ") + Name);
  EXPECT_EQ(Switch("C:\\Work\\B.dproj"), Undo);
  EXPECT_EQ(FHandler->GetLastRequired(), "");
  EXPECT_EQ(FHandler->GetLastUnloaded(), "");

  // Back to A on the list as the reloads left it.
  EXPECT_EQ(Switch("C:\\Work\\A.dproj"), Apply);
  EXPECT_EQ(FHandler->GetLastRequired(), GetParam().LastRequired);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TListOrderTest,
    ::testing::Values(TOrderCase{"LoadsListedLast", false, "C:\\Req\\R2.bpl,C:\\Req\\R1.bpl"},
                      TOrderCase{"LoadsListedFirst", true, "C:\\Req\\R1.bpl,C:\\Req\\R2.bpl"}),
    [](const ::testing::TestParamInfo<TOrderCase>& Info) { return String(Info.param.Name); });

}  // namespace
