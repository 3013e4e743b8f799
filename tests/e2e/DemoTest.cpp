// The demo as a new user meets it: one command makes the machine and runs the
// demo session, showing each kind of switch, and leaves the machine behind.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DemoMachineFixture.h"
#include "ProcessEnvironment.h"
#include "System.SysUtils.HostPaths.h"
#include "TempDir.h"

using ::testing::HasSubstr;
using ::testing::Not;

// The fixture's machine is not used: the demo makes its own.
TEST_F(DemoMachineTest, DemoShowsEverySwitchAndLeavesTheMachineWhole) {
  const std::string Dir = Temp + "/demo";
  TProgramResult Run = RunProgram({"demo", Dir});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "Demo machine: " + Dir + "\nThe demo machine stays in " + Dir +
                         "; try it yourself with: " + ProgramPath() + " --root " + Dir + "\n");
  Root = Dir;

  // Start-up: the add-in registers itself and puts its command into the menu.
  EXPECT_TRUE(
      AppearsInOrder(Run.Out, {"splash add \"Package Velmoran", "menu insert \"Package Velmoran\"",
                               "velmoran> packages -l"}));
  // Inventory: dependants first, then the forbidden package, then the required
  // package from the project's own folder, its folder put on PATH.
  EXPECT_TRUE(AppearsInOrder(
      OutputOf(Run.Out, "open Demo.groupproj"),
      {"unload " + Export3 + ": ok", "unload " + Grid3 + ": ok",
       "env PATH=" + std::string(Projects) + "\\Inventory\\Packages", "load " + Grid4 + ": ok"}));
  // Billing: Inventory's package goes, what it unloaded comes back in reverse
  // order, the IDE's database designers go, the report designers come.
  EXPECT_TRUE(
      AppearsInOrder(OutputOf(Run.Out, "activate Billing\\Billing.dproj"),
                     {"unload " + Grid4 + ": ok", "dcldb150.bpl: ok", "load " + Grid3 + ": ok",
                      "load " + Export3 + ": ok", "load " + Reports + ": ok"}));
  // Tools has no settings: Billing is undone and nothing else happens.
  const std::string Tools = OutputOf(Run.Out, "add Tools\\Tools.dproj");
  EXPECT_TRUE(AppearsInOrder(Tools, {"unload " + Reports + ": ok", "dcldb150.bpl: ok"}));
  EXPECT_THAT(Tools, Not(HasSubstr(Grid3)));
  // The dialog's settings are saved and apply at the next switch to Tools.
  EXPECT_EQ(ReadHostFile(HostPath(std::string(Projects) + "\\Tools\\Tools.velmrn")),
            "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n\r\n[Forbidden]\r\n"
            "+dclTesseraGridExport*\r\n\r\n");
  EXPECT_TRUE(AppearsInOrder(OutputOf(Run.Out, "activate Tools\\Tools.dproj"),
                             {"unload " + Export3 + ": ok"}));
  // Closing Tools brings the wizards back; Inventory is active again.
  EXPECT_TRUE(AppearsInOrder(OutputOf(Run.Out, "close Tools\\Tools.dproj"),
                             {"load " + Export3 + ": ok", "unload " + Export3 + ": ok",
                              "unload " + Grid3 + ": ok", "load " + Grid4 + ": ok"}));
  // Reports: the add-in undoes Inventory and loads what Reports requires,
  // then the IDE applies the project's own options (its database designers
  // go); back at Inventory the IDE lifts them first.
  EXPECT_TRUE(
      AppearsInOrder(OutputOf(Run.Out, "add Reports\\Reports.dproj"),
                     {"unload " + Grid4 + ": ok", "load " + Reports + ": ok",
                      "ide: unload C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\"
                      "dcldb150.bpl: ok (excluded by"}));
  EXPECT_THAT(
      OutputOf(Run.Out, "projects -l"),
      HasSubstr("      excludes $(BDSBIN)\\dcldb150.bpl (Embarcadero Database Components)\n"));
  EXPECT_TRUE(AppearsInOrder(
      OutputOf(Run.Out, "activate Inventory\\Inventory.dproj"),
      {"ide: load C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\dcldb150.bpl: ok",
       "unload " + Reports + ": ok", "load " + Grid4 + ": ok"}));
  // After the restart Known Packages holds what it held before the session.
  std::vector<std::pair<std::string, std::string>> Listed;
  const std::string Known = OutputOf(Run.Out, "known", 2);
  for (size_t Start = 0, End; (End = Known.find('\n', Start)) != std::string::npos;
       Start = End + 1) {
    const std::string Line = Known.substr(Start, End - Start);
    Listed.emplace_back(Line.substr(0, Line.find('=')), Line.substr(Line.find('=') + 1));
  }
  EXPECT_EQ(Designated(Listed), Designated(InitialKnownPackages())) << Known;
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  EXPECT_THAT(Known, Not(HasSubstr("Tessera Grid 4")));
}

// The system's temporary folder may be named in any letters: on Windows it is
// under the user's own folder (C:\Users\Jörg\AppData\Local\Temp).
TEST(DemoTemporaryTest, DemoWithoutADirectoryMakesATemporaryOne) {
  const TTempDir Dir("velmoran-e2e-tmp J\xC3\xB6rg \xCE\xA9");
  const std::filesystem::path Temp = PathFromUtf8(Dir.Path());
#ifdef _WIN32
  const char* const Variables[] = {"TMP", "TEMP"};
#else
  const char* const Variables[] = {"TMPDIR"};
#endif
  std::vector<std::optional<std::string>> Saved;
  for (const char* Name : Variables) {
    Saved.push_back(GetProcessVariable(Name));
    SetProcessVariable(Name, Dir.Path());
  }
  TProgramResult Run = RunProgram({"demo", "--quiet"});
  for (size_t I = 0; I < Saved.size(); ++I) {
    if (Saved[I]) {
      SetProcessVariable(Variables[I], *Saved[I]);
    } else {
      UnsetProcessVariable(Variables[I]);
    }
  }
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Err, HasSubstr("Demo machine: " + Utf8FromPath(Temp / "velmoran-demo-")));
  EXPECT_THAT(Run.Out, Not(HasSubstr("  unload "))) << "--quiet was not taken";
  int Machines = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Temp)) {
    Machines += std::filesystem::exists(Entry.path() / "ide.ini") ? 1 : 0;
  }
  EXPECT_EQ(Machines, 1);
}
