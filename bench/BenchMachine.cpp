/*
 * Builds a throwaway machine root and points the process at it on construction, so an instance
 * must exist before settings are written; destruction deletes the folder.
 */
#include "BenchMachine.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "System.SysUtils.h"

const char* const TBenchMachine::BinDir = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin";

TBenchMachine::TBenchMachine() {
  String Template = (std::filesystem::temp_directory_path() / "velmoran-bench-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so Template holds the real path afterwards.
  if (!mkdtemp(Template.data())) throw std::runtime_error("cannot make a temporary folder");
  FRootDir = Template;
  std::filesystem::create_directories(FRootDir + "/drive_c");
  SetMachineRoot(FRootDir);
  SetEnvironmentVariable("BDSBIN", BinDir);
  SetEnvironmentVariable("PATH", String("C:\\Windows\\System32;") + BinDir);
}

TBenchMachine::~TBenchMachine() {
  std::error_code Ignored;
  // With an error_code a failed removal does not throw, which would end the program from a
  // destructor.
  std::filesystem::remove_all(FRootDir, Ignored);
}

void TBenchMachine::WriteSettings(const String& AProject, const std::vector<String>& ARequired,
                                  const std::vector<String>& AForbidden) {
  String Text = "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n";
  for (const String& Entry : ARequired) Text += Entry + "\r\n";
  Text += "\r\n[Forbidden]\r\n";
  for (const String& Entry : AForbidden) Text += Entry + "\r\n";
  Text += "\r\n";
  ForceDirectories(ExtractFileDir(AProject));
  // C:\Work\W.dproj gives C:\Work\W.velmrn; an empty list leaves its heading without entries.
  WriteAllBytesAtomic(ChangeFileExt(AProject, ".velmrn"), TBytes(Text.begin(), Text.end()));
}
