/*
 * Runs the program's own init to build a machine for a test, then plays scripts on it as separate
 * processes. A test sees a session from two sides: the transcript that RunScript returns, which
 * OutputOf and AppearsInOrder take apart, and the files left under Root, reached through HostPath
 * or parsed by KnownPackagesOnDisk. The free functions supply expected values or bring both sides
 * to one form before they are compared. Temp and Root are empty until SetUp has run, so the
 * methods work only inside a test.
 */
#include "DemoMachineFixture.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "System.Win.Registry.h"

namespace fs = std::filesystem;

const char* const Bpl = "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl";
const char* const Projects = "C:\\Users\\Public\\Documents\\Projects";
// These strings are built at start-up, so static initialisers in other source files cannot count
// on them.
const std::string Grid3 = std::string(Bpl) + "\\dclTesseraGrid3_150.bpl";
const std::string Export3 = std::string(Bpl) + "\\dclTesseraGridExport3_150.bpl";
const std::string Grid4 = std::string(Projects) + "\\Inventory\\Packages\\dclTesseraGrid4_150.bpl";
const std::string Reports = "C:\\Components\\Tessera Reports\\Bpl\\dclTesseraReports3_150.bpl";

void DemoMachineTest::SetUp() {
  Temp = TempDir.emplace("velmoran-e2e").Path();
  Root = Temp + "/machine";
  TProgramResult Init = RunProgram({"init", Root});
  // A fatal failure here makes the test framework skip the test body, but TearDown still runs.
  ASSERT_EQ(Init.Status, 0) << Init.Err;
}

void DemoMachineTest::TearDown() {
  if (HasFailure()) {
    std::cerr << "The machine of the failed test stays in " << Root << '\n';
    // Keep has to come before the reset below, which destroys the object that owns the directory.
    TempDir->Keep();
  }
  TempDir.reset();
}

std::string DemoMachineTest::HostPath(const std::string& WindowsPath) const {
  std::string Result = Root + "/drive_c";
  // Starting at 2 drops the drive and its colon without looking at them: C:\Users\a.txt becomes
  // Root/drive_c/Users/a.txt.
  for (size_t I = 2; I < WindowsPath.size(); ++I) {
    Result += WindowsPath[I] == '\\' ? '/' : WindowsPath[I];
  }
  return Result;
}

TProgramResult DemoMachineTest::RunScript(const std::string& Script,
                                          const std::vector<std::string>& Extra) const {
  // The script lies beside the machine, not in it, and each call overwrites the last one.
  const std::string ScriptFile = Temp + "/session.txt";
  WriteHostFile(ScriptFile, Script);
  std::vector<std::string> Arguments = {"--root", Root, "--script", ScriptFile};
  Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
  return RunProgram(Arguments);
}

std::vector<std::pair<std::string, std::string>> DemoMachineTest::KnownPackagesOnDisk() const {
  std::string Bytes = ReadHostFile(Root + "/HKCU.reg");
  TBytes Data(Bytes.begin(), Bytes.end());
  std::vector<std::pair<std::string, std::string>> Result;
  for (const Registry::TKey& Key : Registry::ParseRegFile(Data, "HKCU.reg")) {
    // Known Packages has 14 characters. The size test comes first because the subtraction would
    // wrap around on a shorter path.
    if (Key.Path.size() >= 14 && Key.Path.substr(Key.Path.size() - 14) == "Known Packages") {
      for (const Registry::TValue& Value : Key.Values) {
        Result.emplace_back(Value.Name, Value.Data);
      }
    }
  }
  return Result;
}

std::vector<std::pair<std::string, std::string>> InitialKnownPackages() {
  const std::string B = Bpl;
  return {
      {"$(BDS)\\bin\\dclstd150.bpl", "Embarcadero Standard Components"},
      {"$(BDS)\\bin\\dcldb150.bpl", "Embarcadero Database Components"},
      {B + "\\dclTesseraGrid3_150.bpl", "Tessera Grid 3 Components"},
      {B + "\\dclTesseraGridExport3_150.bpl", "Tessera Grid 3 Export Wizards"},
      {B + "\\PackageVelmoran.bpl", "Package Velmoran supporting project specific design packages"},
  };
}

std::vector<std::pair<std::string, std::string>> Designated(
    std::vector<std::pair<std::string, std::string>> Values) {
  const std::string Macro = "$(BDS)";
  for (auto& [Name, Data] : Values) {
    // Only a macro at the very start is expanded, so $(BDS)\bin\dclstd150.bpl ends as C:\PROGRAM
    // FILES (X86)\EMBARCADERO\STUDIO\18.0\BIN\DCLSTD150.BPL. Descriptions keep their case.
    if (Name.compare(0, Macro.size(), Macro) == 0) {
      Name = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0" + Name.substr(Macro.size());
    }
    for (char& C : Name) {
      // toupper is undefined for negative values, which a plain char beyond ASCII can have.
      C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    }
  }
  std::sort(Values.begin(), Values.end());
  return Values;
}

// Both headings are written even for empty lists, and entries keep the order given.
std::string SettingsText(const std::vector<std::string>& Required,
                         const std::vector<std::string>& Forbidden) {
  std::string Text = "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n";
  for (const std::string& E : Required) Text += E + "\r\n";
  Text += "\r\n[Forbidden]\r\n";
  for (const std::string& E : Forbidden) Text += E + "\r\n";
  return Text + "\r\n";
}

// The echoed line itself is left out of the result. An empty string means either that the command
// printed nothing or that it was not echoed that many times.
std::string OutputOf(const std::string& Transcript, const std::string& Command, int Occurrence) {
  const std::string Echo = "velmoran> " + Command + "\n";
  size_t Start = 0;
  for (int I = 0; I < Occurrence; ++I) {
    size_t At = Transcript.find(Echo, I == 0 ? 0 : Start + 1);
    // Only a whole line counts: "velmoran> close X" must not match "... close XY".
    while (At != std::string::npos && At != 0 && Transcript[At - 1] != '\n') {
      At = Transcript.find(Echo, At + 1);
    }
    if (At == std::string::npos) {
      return "";
    }
    Start = At;
  }
  size_t Body = Start + Echo.size();
  // Searching from Body - 1 takes in the line end of the echo, so a command without output finds
  // the next prompt at once and yields an empty string.
  size_t End = Transcript.find("\nvelmoran> ", Body - 1);
  return Transcript.substr(Body, End == std::string::npos ? std::string::npos : End + 1 - Body);
}

::testing::AssertionResult AppearsInOrder(const std::string& Haystack,
                                          const std::vector<std::string>& Needles) {
  size_t From = 0;
  for (const std::string& Needle : Needles) {
    size_t At = Haystack.find(Needle, From);
    if (At == std::string::npos) {
      bool Anywhere = Haystack.find(Needle) != std::string::npos;
      return ::testing::AssertionFailure()
             << "\"" << Needle << "\" " << (Anywhere ? "appears too early" : "is missing")
             << " in:\n"
             << Haystack;
    }
    // Going on behind the match means that a needle listed twice must occur twice, without
    // overlap.
    From = At + Needle.size();
  }
  return ::testing::AssertionSuccess();
}
