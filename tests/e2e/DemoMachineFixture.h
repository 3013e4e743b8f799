#pragma once
// Each test gets a fresh demo machine, made by the program itself (`init`), in
// a temporary directory that is removed when the test passes and kept, with
// its path printed, when it fails.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "TempDir.h"
#include "TestFiles.h"

class DemoMachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ROOT/drive_c/... for a C: path of the machine.
  std::string HostPath(const std::string& WindowsPath) const;
  // Runs a session on the machine with Script as its --script file.
  TProgramResult RunScript(const std::string& Script,
                           const std::vector<std::string>& Extra = {}) const;
  // The Known Packages key as ROOT/HKCU.reg holds it now, in key order.
  std::vector<std::pair<std::string, std::string>> KnownPackagesOnDisk() const;

  std::optional<TTempDir> TempDir;  // made anew by each SetUp
  std::string Temp;                 // the test's own directory
  std::string Root;                 // the machine root inside it
};

// The lines the demo machine's Known Packages key holds before any session.
std::vector<std::pair<std::string, std::string>> InitialKnownPackages();

// Known Packages values as the packages they designate: "$(BDS)" expanded,
// names without regard to case, sorted. The IDE writes a package back under
// its expanded name once it has unloaded and loaded it again, as the real
// IDE does; the package and its description are what must survive.
std::vector<std::pair<std::string, std::string>> Designated(
    std::vector<std::pair<std::string, std::string>> Values);

// The part of a session transcript that one echoed command produced: from its
// line "velmoran> COMMAND" up to the next command line (exclusive).
std::string OutputOf(const std::string& Transcript, const std::string& Command, int Occurrence = 1);

// Position of Needle in Haystack, or npos; with a gtest message naming both.
::testing::AssertionResult AppearsInOrder(const std::string& Haystack,
                                          const std::vector<std::string>& Needles);

// A settings file as the dialog's OK writes it, with these entries.
std::string SettingsText(const std::vector<std::string>& Required,
                         const std::vector<std::string>& Forbidden);

// Short Windows names used throughout the tests.
extern const char* const Bpl;       // C:\Users\Public\Documents\Embarcadero\Studio\18.0\Bpl
extern const char* const Projects;  // C:\Users\Public\Documents\Projects

// The demo's third-party design packages, by their full names.
extern const std::string Grid3;    // Tessera Grid 3, installed for every project
extern const std::string Export3;  // its export wizards, which depend on it
extern const std::string Grid4;    // Tessera Grid 4, shipped inside Inventory
extern const std::string Reports;  // the report designers, reached through a macro
