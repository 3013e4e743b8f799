// The dry run of a switch: plan says what activate then does, and what in a
// project's settings does nothing, or not what its author meant; the
// dialog's check says it for edits not saved yet. Nothing changes on the way.
#include <gmock/gmock.h>

#include <sstream>

#include "DemoMachineFixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// "load X" / "unload X" for each load and unload line of Text: the trace's
// ("  load X: ok") and the plan's ("  load back X  (cause)") alike.
std::vector<std::string> Moves(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    for (const char* Verb : {"  unload ", "  load back ", "  load "}) {
      if (Line.rfind(Verb, 0) != 0) continue;
      std::string Rest = Line.substr(std::string(Verb).size());
      const size_t End = Rest.find(Line.find(": ") != std::string::npos ? ": " : "  (");
      const bool Unload = std::string(Verb) == "  unload ";
      Result.push_back((Unload ? "unload " : "load ") + Rest.substr(0, End));
      break;
    }
  }
  return Result;
}

}  // namespace

// Whatever the switch, the plan before it names its unloads and loads, in
// their order: the trace holds nothing else but what a load brings in with
// it (the requirements of a package named).
TEST_F(DemoMachineTest, PlanNamesTheUnloadsAndLoadsTheSwitchThenMakes) {
  const struct {
    const char* Name;
    const char* Before;  // what makes the state the plan starts from
    const char* Project;
  } Cases[] = {
      {"from a project that forbids and requires to one that does too", "open Demo.groupproj\n",
       "Billing\\Billing.dproj"},
      {"back again", "open Demo.groupproj\nactivate Billing\\Billing.dproj\n",
       "Inventory\\Inventory.dproj"},
      {"from a project without settings", "open Demo.groupproj\nadd Tools\\Tools.dproj\n",
       "Inventory\\Inventory.dproj"},
      {"to a project without settings",
       "open Demo.groupproj\nadd Tools\\Tools.dproj\nactivate Inventory\\Inventory.dproj\n",
       "Tools\\Tools.dproj"},
      {"to a project whose own options exclude a package",
       "open Demo.groupproj\nadd Reports\\Reports.dproj\nactivate Inventory\\Inventory.dproj\n",
       "Reports\\Reports.dproj"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    const std::string Plan = std::string("plan ") + C.Project;
    const std::string Activate = std::string("activate ") + C.Project;
    TProgramResult Run = RunScript(std::string(C.Before) + Plan + "\n" + Activate + "\nquit\n");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<std::string> Planned = Moves(OutputOf(Run.Out, Plan));
    const std::vector<std::string> Made = Moves(OutputOf(Run.Out, Activate));
    ASSERT_FALSE(Planned.empty()) << Run.Out;
    // Planned, in order, within what was made; and every unload made was planned.
    size_t At = 0;
    for (const std::string& Move : Made)
      if (At < Planned.size() && Move == Planned[At]) ++At;
    EXPECT_EQ(At, Planned.size()) << OutputOf(Run.Out, Plan) << OutputOf(Run.Out, Activate);
    for (const std::string& Move : Made) {
      if (Move.rfind("unload ", 0) == 0) {
        EXPECT_THAT(Planned, ::testing::Contains(Move));
      }
    }
  }
}

TEST_F(DemoMachineTest, PlanSaysWhatInTheSettingsDoesNothingOrNotWhatWasMeant) {
  WriteHostFile(HostPath(std::string(Projects) + "\\Tools\\Tools.velmrn"),
                "[Required]\r\n"
                "\"C:\\Components\\Tessera Reports\\Bpl\\dclTesseraReports3_150.bpl\"\r\n"
                "dclTessera*.bpl\r\n"
                "$(UNDEFINED)\\Bpl\\x.bpl\r\n"
                "+dcldb150.bpl\r\n"
                "[Forbidden]\r\n"
                "\"+dclOrbit*\"\r\n"
                "+dclNothingLikeThis*\r\n"
                "$(BDSBIN)\\dcldb150.bpl\r\n");
  TProgramResult Run = RunScript("open Tools\\Tools.dproj\nplan\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const std::string Plan = OutputOf(Run.Out, "plan");
  const char* const Warnings[] = {
      "Warning: Required \"\"C:\\Components\\Tessera Reports\\Bpl\\dclTesseraReports3_150.bpl\"\" "
      "is in double quotes",
      "Warning: Required \"dclTessera*.bpl\" holds a wildcard",
      "Warning: Required \"$(UNDEFINED)\\Bpl\\x.bpl\" uses $(UNDEFINED), which is not set",
      "Warning: Required \"$(UNDEFINED)\\Bpl\\x.bpl\" names no file: \\Bpl\\x.bpl does not exist.",
      "Warning: Forbidden \"\"+dclOrbit*\"\" is in double quotes",
      "Warning: Forbidden \"+dclNothingLikeThis*\" designates no package the IDE has loaded.",
      "Warning: Forbidden \"$(BDSBIN)\\dcldb150.bpl\" designates C:\\Program Files "
      "(x86)\\Embarcadero\\Studio\\18.0\\bin\\dcldb150.bpl, which a Required entry names too: "
      "it stays loaded.",
  };
  for (const char* Warning : Warnings) EXPECT_THAT(Plan, HasSubstr(Warning)) << Plan;
  // Nothing was done for it.
  EXPECT_THAT(Plan, Not(HasSubstr(": ok")));
}

// The IDE's own switch by the project's options wraps the add-in's: the old
// project's options lifted first, the new one's applied last; and a package
// those options exclude that the add-in would load is said.
TEST_F(DemoMachineTest, PlanShowsTheIDEsOwnSwitchByTheProjectsOptionsAroundTheAddins) {
  const std::string Db = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\dcldb150.bpl";
  TProgramResult Run = RunScript(
      "open Demo.groupproj\nadd Reports\\Reports.dproj\n"
      "activate Inventory\\Inventory.dproj\nplan Reports\\Reports.dproj\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(
      AppearsInOrder(OutputOf(Run.Out, "plan Reports\\Reports.dproj"),
                     {"The switch would", "Then the IDE applies the project's own options:\n",
                      "  ide: unload " + Db + "  (excluded by the project's options)\n"}));

  Run = RunScript(
      "open Reports\\Reports.dproj\ninvoke \"Package Velmoran\"\n"
      "set Required '$(BDSBIN)\\dcldb150.bpl'\ncheck\ncancel\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_THAT(Run.Out,
              HasSubstr("Warning: the project's own options exclude " + Db +
                        " (Project > Options > Packages), and the add-in loads it; the IDE unloads "
                        "it again after the add-in's switch."))
      << Run.Out;
}

// The check before OK works on the edits as they stand, and leaves the
// settings file and the IDE as they were.
TEST_F(DemoMachineTest, TheDialogsCheckPlansTheEditsBeforeOK) {
  const std::string Settings = HostPath(std::string(Projects) + "\\Inventory\\Inventory.velmrn");
  const std::string Before = ReadHostFile(Settings);
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\ninvoke \"Package Velmoran\"\n"
      "set Forbidden '$(BDSBIN)\\dcldb%LIBSUFFIX%.bpl'\ncheck\ncancel\npackages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  const size_t From = Run.Out.find("dialog> check\n");
  ASSERT_NE(From, std::string::npos) << Run.Out;
  const std::string Check = Run.Out.substr(From, Run.Out.find("dialog> cancel", From) - From);
  EXPECT_THAT(Check, HasSubstr("  unload C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin"
                               "\\dcldb150.bpl  (Forbidden \"$(BDSBIN)\\dcldb%LIBSUFFIX%.bpl\")"))
      << Check;
  EXPECT_EQ(ReadHostFile(Settings), Before);
  EXPECT_THAT(OutputOf(Run.Out, "packages"), HasSubstr("dcldb150.bpl"));
}
