#pragma once
// Files of the machine root that must survive a crash or a power cut the
// moment a call returns (HKCU.reg and its change log): data is synced before
// a rename makes it visible, and the directory after an entry is added or
// removed. Paths are host paths. Failures raise EFCreateError with the
// system's reason:
//   Cannot write "ROOT/HKCU.reg.tmp": Is a directory
#include "System.SysUtils.Files.h"
#include "SystemHandle.h"

namespace DurableFile {

// False for a missing file; raises EFOpenError for any other failure.
bool TryRead(const String& HostPath, TBytes& Data);
// A file with no write bit for anyone, which Windows would refuse to replace.
bool IsReadOnly(const String& HostPath);
// Data written to "NAME.tmp" beside the file, synced, renamed over it, the
// directory synced. A read-only file is refused; the file keeps its
// permissions; a symbolic link is written through, not replaced.
void WriteWhole(const String& HostPath, const TBytes& Data);
// Unlinks the file (a missing one is fine) and syncs the directory; a file
// that cannot be unlinked is emptied instead. Raises when neither works.
void Remove(const String& HostPath);

// Test hook: how many times an appended file has been synced.
uint64_t AppendSyncs();

// A file that only grows. What Append writes outlives the process at once
// (the system holds it); Sync puts everything appended so far on disk, so
// that it outlives a power cut too.
class TAppendFile {
 public:
  TAppendFile() = default;
  ~TAppendFile() { Close(); }
  TAppendFile(const TAppendFile&) = delete;
  TAppendFile& operator=(const TAppendFile&) = delete;

  // Opens or creates HostPath and cuts it to KeepLength bytes (what follows
  // is a torn write that appending after would bury). A new file's directory
  // entry is synced.
  void Open(const String& HostPath, size_t KeepLength);
  bool IsOpen() const { return FFile != NoSystemHandle; }
  void Append(const String& Bytes);
  void Sync();
  void Close();

 private:
  TSystemHandle FFile = NoSystemHandle;
  String FPath;
};

}  // namespace DurableFile
