#pragma once
// What the portable and the system parts of the file layer share; not for
// callers outside the platform.
#include <atomic>
#include <optional>
#include <vector>

#include "System.SysUtils.Files.h"

namespace FileLayer {

String& MachineRoot();
TFileFaultHook& FileFaultHook();
// The errno the fault hook gives for this call, 0 for none.
int InjectedFault(const String& FileName, bool ForWrite);
std::atomic<int>& FailNextRenames();

// A Windows path taken apart: the drive letter (lower case) and the components
// left after "." and ".." are resolved. ".." at a drive's root is dropped, as
// Windows does, so no path can climb out of the drive's directory. A name in
// the "\\?\X:\..." form also keeps that drive path as given (HostForm): on
// Windows it names the host's own file.
//   "C:/Work/../App.dproj" => {'c', {"App.dproj"}}
struct TWindowsPath {
  char Drive = 0;
  std::vector<String> Components;
  bool HostForm = false;
  String HostPath;
};

// nullopt for "", a name holding a NUL, and a UNC name; a relative name is
// taken against GetCurrentDir().
std::optional<TWindowsPath> ParseWindowsPath(const String& WindowsPath);

}  // namespace FileLayer
