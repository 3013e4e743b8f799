// The wide command line, split by the system (CommandLineToArgvW) under the
// quoting rules that main's narrow argv follows, so a quoted name with blanks
// reads as it does for every other Windows program.
#include "ProgramArguments.h"

#include "WindowsSupport.h"
// After WindowsSupport.h, which brings <windows.h> in its own way.
#include <shellapi.h>

std::vector<String> ProgramArguments(int argc, char** argv) {
  int Count = 0;
  wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (Wide == nullptr) {
    // Only a system out of memory refuses; the narrow arguments are still
    // right for names in ASCII.
    return std::vector<String>(argv, argv + argc);
  }
  std::vector<String> Arguments;
  Arguments.reserve(static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I) Arguments.push_back(Win32::Narrow(Wide[I], wcslen(Wide[I])));
  LocalFree(Wide);
  return Arguments;
}
