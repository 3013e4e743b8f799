// The directory stamp and listing of the indexes on Win32 (the rule is in
// System.SysUtils.DirectoryIndex.h). No directory is watched here: a watch
// of the system's reports a change only to a thread that waits for it, so
// each look-up asks for the directory's stamp instead (one call).
#include "System.SysUtils.DirectoryIndex.h"

#include "System.SysUtils.Files.Internal.h"
#include "WindowsSupport.h"

namespace FileLayer {

namespace {

int64_t Ticks(const FILETIME& T) {
  return static_cast<int64_t>((static_cast<uint64_t>(T.dwHighDateTime) << 32) | T.dwLowDateTime);
}

// The system's clock moves in steps of about 15.6 ms, and a file system may
// stamp with a clock coarser than the one read here (Wine stamps with the
// host's coarse clock): 32 ms, in 100 ns units, covers both.
constexpr int64_t Granule = 320000;

bool StampOf(const String& HostDir, TDirectoryStamp& Stamp) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExW(Win32::Widen(HostDir).c_str(), GetFileExInfoStandard, &Data) ||
      (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  Stamp = TDirectoryStamp{};
  Stamp.Links = Data.dwFileAttributes;
  Stamp.Size = (static_cast<uint64_t>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
  Stamp.ModifyTime = Ticks(Data.ftLastWriteTime) * 100;
  // No change time here; the creation time tells a directory made again in
  // the place of another.
  Stamp.ChangeTime = Ticks(Data.ftCreationTime) * 100;
  return true;
}

}  // namespace

bool StampDirectory(const String& HostDir, TDirectoryStamp& Stamp) {
  return StampOf(HostDir, Stamp);
}

bool WatchDirectory(const String& /*HostDir*/) { return false; }

std::vector<TDirectoryChange> ReadDirectoryChanges() { return {}; }

bool ListDirectoryForIndex(const String& HostDir, std::vector<String>& Names,
                           TDirectoryStamp& Stamp, bool& Settled) {
  FILETIME Began;
  GetSystemTimeAsFileTime(&Began);
  WIN32_FIND_DATAW Data;
  HANDLE Find = FindFirstFileW(Win32::Widen(JoinHost(HostDir, "*")).c_str(), &Data);
  if (Find == INVALID_HANDLE_VALUE) return false;
  do {
    const wchar_t* Name = Data.cFileName;
    if (Name[0] == L'.' && (Name[1] == 0 || (Name[1] == L'.' && Name[2] == 0))) continue;
    Names.push_back(Win32::Narrow(Name, wcslen(Name)));
  } while (FindNextFileW(Find, &Data));
  FindClose(Find);
  // The stamp after the reading: a change made before it is in the names or
  // in the stamp, one made after it stamps a later time.
  if (!StampOf(HostDir, Stamp)) return false;
  Settled = Stamp.ModifyTime / 100 + Granule < Ticks(Began);
  return true;
}

}  // namespace FileLayer
