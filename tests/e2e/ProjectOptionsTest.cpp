// A project's own options and the add-in's settings files together, on the
// demo machine: Reports' options exclude the IDE's database designers. What
// the user installed stays installed whichever of the two names a package,
// and while Reports is active its options hold.
#include <gmock/gmock.h>

#include "DemoMachineFixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string Database = "$(BDSBIN)\\dcldb%LIBSUFFIX%.bpl";

std::string SettingsRequiring(const std::string& Entry) {
  return "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n" + Entry + "\r\n\r\n[Forbidden]\r\n\r\n";
}

}  // namespace

TEST_F(DemoMachineTest, WhatAProjectsOptionsExcludeStaysInstalledWhateverTheSettingsSay) {
  const struct {
    const char* Case;
    std::string Project;  // whose settings file requires the database designers
    std::string Session;
  } Cases[] = {
      {"another project requires what Reports' options exclude", "Tools",
       "add Reports\\Reports.dproj\nadd Tools\\Tools.dproj\nactivate Reports\\Reports.dproj\n"
       "activate Tools\\Tools.dproj\nquit\n"},
      {"Reports' own settings require what its options exclude", "Reports",
       "add Reports\\Reports.dproj\nadd Tools\\Tools.dproj\nactivate Reports\\Reports.dproj\n"
       "close Reports\\Reports.dproj\nquit\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Case);
    const std::string Settings =
        HostPath(std::string(Projects) + "\\" + Case.Project + "\\" + Case.Project + ".velmrn");
    const std::string Before = ReadHostFile(Settings);
    WriteHostFile(Settings, SettingsRequiring(Database));
    TProgramResult Run = RunScript(Case.Session);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages())) << Run.Out;
    WriteHostFile(Settings, Before);
  }
}

TEST_F(DemoMachineTest, AProjectsOptionsHoldWhileItIsActiveWhateverTheAddinLoadsAgain) {
  // Billing forbids the database designers: leaving it for Reports, the add-in
  // loads them again, and Reports' options take them out after.
  TProgramResult Run = RunScript(
      "open Billing\\Billing.dproj\nadd Reports\\Reports.dproj\npackages\n"
      "activate Billing\\Billing.dproj\npackages\nquit\n");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(AppearsInOrder(OutputOf(Run.Out, "add Reports\\Reports.dproj"),
                             {"load C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\"
                              "dcldb150.bpl: ok",
                              "ide: unload C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\"
                              "bin\\dcldb150.bpl: ok (excluded by"}));
  EXPECT_THAT(OutputOf(Run.Out, "packages"), Not(HasSubstr("dcldb150.bpl")));
  EXPECT_THAT(OutputOf(Run.Out, "packages", 2), Not(HasSubstr("dcldb150.bpl")));
  EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
}
