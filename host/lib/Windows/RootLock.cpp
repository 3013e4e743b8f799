// The lock is a named mutex of the session, named after the root directory's
// file identity, so that two spellings of one directory meet the same lock and
// nothing is written into the machine root. The system drops it with the last
// handle, when Release closes it or the process ends however it ends.
#include "RootLock.h"

#include <cstdio>

#include "StandInIDE.h"
#include "WindowsSupport.h"

namespace {

String LockName(const String& RootDir) {
  HANDLE Dir = CreateFileW(Win32::Widen(RootDir).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (Dir == INVALID_HANDLE_VALUE) return "";
  BY_HANDLE_FILE_INFORMATION Info;
  const bool Known = GetFileInformationByHandle(Dir, &Info) != 0;
  CloseHandle(Dir);
  if (!Known) return "";
  char Name[96];
  std::snprintf(Name, sizeof Name, "Local\\velmoran-ide-root-%08lx-%08lx%08lx",
                Info.dwVolumeSerialNumber, Info.nFileIndexHigh, Info.nFileIndexLow);
  return Name;
}

}  // namespace

void TRootLock::Acquire(const String& RootDir) {
  Release();
  const String Name = LockName(RootDir);
  if (Name.empty()) return;
  HANDLE Mutex = CreateMutexW(nullptr, FALSE, Win32::Widen(Name).c_str());
  if (Mutex == nullptr) return;  // no named objects here: nothing to guard with
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(Mutex);
    throw EIDECommandError("Another IDE is running on " + RootDir +
                           "; quit that session first, or start this one on another machine "
                           "root.");
  }
  FHandle = Mutex;
}

void TRootLock::Release() {
  if (FHandle == NoSystemHandle) return;
  CloseHandle(FHandle);
  FHandle = NoSystemHandle;
}
