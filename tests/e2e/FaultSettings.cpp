/*
 * Rewrites a machine's ide.ini without its old [Faults] section and appends a new one with the
 * given lines.
 */
#include "FaultSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "System.SysUtils.HostPaths.h"

void SetFaults(const std::string& Root, const std::vector<std::string>& Lines) {
  const std::filesystem::path IniFile = PathFromUtf8(Root + "/ide.ini");
  std::ifstream In(IniFile, std::ios::binary);
  std::string Kept;
  std::string Line;
  bool InFaults = false;
  while (std::getline(In, Line)) {
    std::string Bare = Line;
    // The '\r' is dropped only for comparing headers; Kept takes the untouched line, so CRLF
    // endings survive.
    if (!Bare.empty() && Bare.back() == '\r') Bare.pop_back();
    if (!Bare.empty() && Bare.front() == '[') InFaults = Bare == "[Faults]";
    if (!InFaults) Kept += Line + "\n";
  }
  In.close();
  Kept += "[Faults]\n";
  for (const std::string& Fault : Lines) Kept += Fault + "\n";
  std::ofstream(IniFile, std::ios::binary | std::ios::trunc) << Kept;
}
