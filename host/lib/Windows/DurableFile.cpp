// Durable files on Win32: FlushFileBuffers before the replace, and the
// replace itself by MoveFileExW with MOVEFILE_WRITE_THROUGH, which returns
// only once the new name is on disk. The system's own reasons are given.
#include "DurableFile.h"

#include <atomic>

#include "WindowsSupport.h"

namespace DurableFile {

namespace {

// The code comes as an argument, because any call made in between could replace the thread's last
// error.
[[noreturn]] void RaiseWriteError(const String& HostPath, DWORD Error) {
  throw EFCreateError("Cannot write \"" + HostPath + "\": " + Win32::ErrorText(Error));
}

// Shares reading, writing and deleting, so an open handle here does not keep others from opening,
// renaming or deleting the file. Failure is INVALID_HANDLE_VALUE, not null.
HANDLE Open(const String& HostPath, DWORD Access, DWORD Disposition) {
  return CreateFileW(Win32::Widen(HostPath).c_str(), Access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, Disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// 0, or the error of the write that failed.
DWORD WriteAll(HANDLE File, const char* Data, size_t Size) {
  size_t Done = 0;
  while (Done < Size) {
    DWORD Put = 0;
    // WriteFile counts in a DWORD, so a size_t is split into pieces of at most 1 MiB: 2.5 MiB
    // takes writes of 1, 1 and 0.5 MiB.
    const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Size - Done, 1 << 20));
    if (!WriteFile(File, Data + Done, Chunk, &Put, nullptr)) return GetLastError();
    Done += Put;
  }
  return 0;
}

DWORD AttributesOf(const String& HostPath) {
  return GetFileAttributesW(Win32::Widen(HostPath).c_str());
}

}  // namespace

// False means that the file or a directory on its path is missing; Data is then left alone. Other
// failures throw.
bool TryRead(const String& HostPath, TBytes& Data) {
  HANDLE File = Open(HostPath, GENERIC_READ, OPEN_EXISTING);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return false;
    throw EFOpenError("Cannot read \"" + HostPath + "\": " + Win32::ErrorText(Error));
  }
  // Pipes and consoles are refused before the first read, which could wait for input.
  DWORD Error = GetFileType(File) == FILE_TYPE_DISK ? 0 : ERROR_ACCESS_DENIED;
  TBytes Result;
  char Buffer[65536];
  while (Error == 0) {
    DWORD Got = 0;
    if (!ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr)) Error = GetLastError();
    // A successful read of 0 bytes is the end of the file.
    if (Error != 0 || Got == 0) break;
    Result.insert(Result.end(), Buffer, Buffer + Got);
  }
  CloseHandle(File);
  if (Error != 0) throw EFOpenError("Cannot read \"" + HostPath + "\": " + Win32::ErrorText(Error));
  Data = std::move(Result);
  return true;
}

bool IsReadOnly(const String& HostPath) {
  // A missing file is not read-only, and neither is a directory, where the attribute does not
  // prevent writing.
  const DWORD A = AttributesOf(HostPath);
  return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (A & FILE_ATTRIBUTE_READONLY) != 0;
}

void WriteWhole(const String& HostPath, const TBytes& Data) {
  const DWORD A = AttributesOf(HostPath);
  if (A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) != 0)
    RaiseWriteError(HostPath, ERROR_ACCESS_DENIED);
  // Checked before the temporary file is made, so a refusal leaves nothing behind.
  if (IsReadOnly(HostPath)) RaiseWriteError(HostPath, ERROR_ACCESS_DENIED);
  const String Temp = HostPath + ".tmp";
  HANDLE File = Open(Temp, GENERIC_WRITE, CREATE_ALWAYS);
  if (File == INVALID_HANDLE_VALUE) RaiseWriteError(Temp, GetLastError());
  DWORD Error = WriteAll(File, reinterpret_cast<const char*>(Data.data()), Data.size());
  // The data must be on disk before the move, or the new name could outlive a crash without its
  // content.
  if (Error == 0 && !FlushFileBuffers(File)) Error = GetLastError();
  if (!CloseHandle(File) && Error == 0) Error = GetLastError();
  if (Error == 0 && !MoveFileExW(Win32::Widen(Temp).c_str(), Win32::Widen(HostPath).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Error = GetLastError();
  if (Error != 0) {
    // Error already holds the reason, so a failure of this clean-up does not hide it.
    DeleteFileW(Win32::Widen(Temp).c_str());
    RaiseWriteError(Temp, Error);
  }
}

void Remove(const String& HostPath) {
  if (DeleteFileW(Win32::Widen(HostPath).c_str())) return;
  // Kept for the message below, which tells why the delete failed even when the truncation fails
  // as well.
  const DWORD Error = GetLastError();
  if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return;
  // An empty log holds no change, so emptying it does what removing would.
  HANDLE File = Open(HostPath, GENERIC_WRITE, TRUNCATE_EXISTING);
  if (File == INVALID_HANDLE_VALUE) RaiseWriteError(HostPath, Error);
  FlushFileBuffers(File);
  CloseHandle(File);
}

void TAppendFile::Open(const String& HostPath, size_t KeepLength) {
  Close();
  // Qualified, because a plain Open here would name this member function. OPEN_ALWAYS creates a
  // missing file.
  HANDLE File = DurableFile::Open(HostPath, GENERIC_WRITE, OPEN_ALWAYS);
  if (File == INVALID_HANDLE_VALUE) RaiseWriteError(HostPath, GetLastError());
  LARGE_INTEGER Size{};
  DWORD Error =
      GetFileType(File) == FILE_TYPE_DISK && GetFileSizeEx(File, &Size) ? 0 : ERROR_ACCESS_DENIED;
  // SetEndOfFile cuts at the file pointer, so the pointer moves first. With KeepLength 100, 120
  // bytes become 100, while 80 stay 80.
  if (Error == 0 && static_cast<size_t>(Size.QuadPart) > KeepLength) {
    LARGE_INTEGER Keep{};
    Keep.QuadPart = static_cast<LONGLONG>(KeepLength);
    if (!SetFilePointerEx(File, Keep, nullptr, FILE_BEGIN) || !SetEndOfFile(File))
      Error = GetLastError();
  }
  if (Error != 0) {
    CloseHandle(File);
    RaiseWriteError(HostPath, Error);
  }
  // Set only once the file is ready, so a failed Open leaves the object closed.
  FFile = File;
  FPath = HostPath;
}

void TAppendFile::Append(const String& Bytes) {
  if (FFile == NoSystemHandle) RaiseWriteError(FPath, ERROR_INVALID_HANDLE);
  HANDLE File = FFile;
  LARGE_INTEGER Zero{};
  // The handle has no append mode, and after Open its pointer may be at the start, so each call
  // moves to the end first.
  DWORD Error = SetFilePointerEx(File, Zero, nullptr, FILE_END) ? 0 : GetLastError();
  if (Error == 0) Error = WriteAll(File, Bytes.data(), Bytes.size());
  if (Error != 0) RaiseWriteError(FPath, Error);
}

namespace {
// One count for the append files of the whole process, atomic so that threads may sync at once.
std::atomic<uint64_t> Syncs{0};
}  // namespace

uint64_t AppendSyncs() { return Syncs.load(); }

void TAppendFile::Sync() {
  // Counts attempts, failed ones included.
  ++Syncs;
  if (FFile == NoSystemHandle) RaiseWriteError(FPath, ERROR_INVALID_HANDLE);
  if (!FlushFileBuffers(FFile)) RaiseWriteError(FPath, GetLastError());
}

// A second call does nothing, since the first one resets the handle.
void TAppendFile::Close() {
  if (FFile == NoSystemHandle) return;
  CloseHandle(FFile);
  FFile = NoSystemHandle;
}

}  // namespace DurableFile
