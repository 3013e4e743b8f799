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

// The host's own spelling, given by each system's half: its separator between
// names ('/' or '\'), and the directory drive Z: stands for, the root of
// the host's file system ("/", or the host's own "Z:\" on Windows).
extern const char HostSeparator;
extern const char* const HostFileSystemRoot;
// The host directory standing for a drive, "" when the drive is not mapped.
String DriveDirectory(char Drive);
String JoinHost(const String& Dir, const String& Name);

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

// Where a Windows path leads on the host.
struct TResolved {
  String HostPath;    // "" when the drive is not mapped
  String ParentPath;  // host path of the parent directory (the drive's for its root)
  String LastName;    // the last component as it will be used (found on disk or given)
  bool LastFound = false;
  bool ParentFound = false;
  bool IsRoot = false;
};

// The walk from the drive's directory Dir down Components, each looked up
// without regard to case: Find(Dir, Name) gives the entry's name as stored, or
// nullopt; Join(Dir, Name) appends a name to a host path. What is not found is
// taken as given, so that a new file keeps the case it was given.
template <class TFind, class TJoin>
void WalkComponents(String Dir, const std::vector<String>& Components, TFind Find, TJoin Join,
                    TResolved& R) {
  bool Found = true;
  const size_t N = Components.size();
  for (size_t I = 0; I < N; ++I) {
    const String& Part = Components[I];
    std::optional<String> Name = Found ? Find(Dir, Part) : std::nullopt;
    if (I + 1 == N) {
      R.ParentPath = Dir;
      R.ParentFound = Found;
      R.LastName = Name ? *Name : Part;
      R.LastFound = Name.has_value();
    }
    Found = Found && Name.has_value();
    Dir = Join(Dir, Name ? *Name : Part);
  }
  R.HostPath = Dir;
}

}  // namespace FileLayer
