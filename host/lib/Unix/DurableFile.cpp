/*
 * Reads, replaces, removes and appends to files, syncing changes to disk along the way. A whole
 * file is written under a temporary name, synced and renamed over its target, so a reader finds
 * the old content or the new, not a mixture. An append file is opened once and cut to a known
 * length; Append then hands bytes to the system and Sync pushes them to disk. Failures are thrown
 * with the system's reason.
 */
#include "DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace DurableFile {

namespace {

[[noreturn]] void RaiseWriteError(const String& HostPath, int Error) {
  throw EFCreateError("Cannot write \"" + HostPath + "\": " + std::strerror(Error));
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
String DirectoryOf(const String& HostPath) {
  const size_t Slash = HostPath.find_last_of('/');
  if (Slash == String::npos) return ".";
  return Slash == 0 ? "/" : HostPath.substr(0, Slash);
}

// Makes a rename, creation or unlink in the file's directory durable. A file
// system that cannot sync a directory (EINVAL) orders its entries itself.
void SyncDirectoryOf(const String& HostPath) {
  const int Fd = ::open(DirectoryOf(HostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  ::fsync(Fd);
  ::close(Fd);
}

// 0, or the errno of the write that failed.
int WriteAll(int Fd, const char* Data, size_t Size) {
  size_t Done = 0;
  while (Done < Size) {
    // write may take fewer bytes than offered, so the loop goes on from Done; a call interrupted
    // by a signal is repeated.
    const ssize_t Put = ::write(Fd, Data + Done, Size - Done);
    if (Put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    Done += static_cast<size_t>(Put);
  }
  return 0;
}

// The file a write to HostPath lands in: the target of a link, else itself.
String WriteTarget(const String& HostPath) {
  // A rename onto a link would replace the link itself, so the linked file is looked up first. If
  // it cannot be resolved, the link's own path is used.
  struct stat St;
  if (::lstat(HostPath.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return HostPath;
  char Real[PATH_MAX];
  return ::realpath(HostPath.c_str(), Real) ? String(Real) : HostPath;
}

}  // namespace

bool TryRead(const String& HostPath, TBytes& Data) {
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the file type is checked
  // just below.
  const int Fd = ::open(HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Fd < 0) {
    // Only a missing file gives false; other failures throw.
    if (errno == ENOENT) return false;
    throw EFOpenError("Cannot read \"" + HostPath + "\": " + std::strerror(errno));
  }
  struct stat St;
  // Whatever is not a regular file, a device or pipe included, is reported as EISDIR.
  int Error = ::fstat(Fd, &St) != 0 ? errno : S_ISREG(St.st_mode) ? 0 : EISDIR;
  TBytes Result;
  char Buffer[65536];
  while (Error == 0) {
    const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) Error = errno;
    if (Got <= 0) break;
    Result.insert(Result.end(), Buffer, Buffer + Got);
  }
  ::close(Fd);
  if (Error != 0) throw EFOpenError("Cannot read \"" + HostPath + "\": " + std::strerror(Error));
  // Data is replaced only after a complete read, so it keeps its old content when this throws.
  Data = std::move(Result);
  return true;
}

// True when owner, group and others all lack the write bit; a missing file is not read-only.
bool IsReadOnly(const String& HostPath) {
  struct stat St;
  return ::stat(HostPath.c_str(), &St) == 0 && S_ISREG(St.st_mode) && (St.st_mode & 0222) == 0;
}

void WriteWhole(const String& HostPath, const TBytes& Data) {
  const String Target = WriteTarget(HostPath);
  struct stat St;
  const bool Exists = ::stat(Target.c_str(), &St) == 0;
  if (Exists && !S_ISREG(St.st_mode)) RaiseWriteError(HostPath, EISDIR);
  // Root could replace it; Windows refuses a read-only file to everyone.
  if (Exists && (St.st_mode & 0222) == 0) RaiseWriteError(HostPath, EACCES);
  // Beside the target, so that the rename stays within one directory and replaces the file in one
  // step.
  const String Temp = Target + ".tmp";
  // Never through a link planted under the temporary name.
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (Fd < 0) RaiseWriteError(Temp, errno);
  if (Exists) {
    ::fchmod(Fd, St.st_mode & 07777);
    if (::fchown(Fd, St.st_uid, St.st_gid) != 0) {
      // Only root may give a file away; keeping our own ownership is fine.
    }
  }
  int Error = WriteAll(Fd, reinterpret_cast<const char*>(Data.data()), Data.size());
  if (Error == 0 && ::fsync(Fd) != 0 && errno != EINVAL) Error = errno;
  // close can report a write error too, but an earlier error is the one kept.
  if (::close(Fd) != 0 && Error == 0) Error = errno;
  if (Error == 0 && ::rename(Temp.c_str(), Target.c_str()) != 0) Error = errno;
  if (Error != 0) {
    ::unlink(Temp.c_str());
    RaiseWriteError(Temp, Error);
  }
  SyncDirectoryOf(Target);
}

void Remove(const String& HostPath) {
  if (::unlink(HostPath.c_str()) != 0 && errno != ENOENT) {
    // Saved at once, because truncate may change errno and the message should tell why the unlink
    // failed.
    const int Error = errno;
    // An empty log holds no change, so emptying it does what removing would.
    if (::truncate(HostPath.c_str(), 0) != 0) RaiseWriteError(HostPath, Error);
  }
  SyncDirectoryOf(HostPath);
}

// With KeepLength 100, a file of 120 bytes is cut to 100 and one of 80 stays as it is.
void TAppendFile::Open(const String& HostPath, size_t KeepLength) {
  Close();
  bool Created = false;
  int Fd = ::open(HostPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0 && errno == ENOENT) {
    // With O_EXCL, success means this call made the file, so its directory entry needs a sync as
    // well.
    Fd = ::open(HostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    Created = Fd >= 0;
  }
  if (Fd < 0) RaiseWriteError(HostPath, errno);
  struct stat St;
  int Error = ::fstat(Fd, &St) != 0 ? errno : S_ISREG(St.st_mode) ? 0 : EISDIR;
  if (Error == 0 && static_cast<size_t>(St.st_size) > KeepLength &&
      ::ftruncate(Fd, static_cast<off_t>(KeepLength)) != 0)
    Error = errno;
  if (Error != 0) {
    ::close(Fd);
    RaiseWriteError(HostPath, Error);
  }
  if (Created) SyncDirectoryOf(HostPath);
  // Set last, so a failed Open leaves the object closed.
  FFile = Fd;
  FPath = HostPath;
}

void TAppendFile::Append(const String& Bytes) {
  if (FFile == NoSystemHandle) RaiseWriteError(FPath, EBADF);
  if (int Error = WriteAll(FFile, Bytes.data(), Bytes.size())) RaiseWriteError(FPath, Error);
}

namespace {
std::atomic<uint64_t> Syncs{0};
}  // namespace

uint64_t AppendSyncs() { return Syncs.load(); }

void TAppendFile::Sync() {
  // Counted before the checks, so a sync that fails counts too.
  ++Syncs;
  if (FFile == NoSystemHandle) RaiseWriteError(FPath, EBADF);
  if (::fdatasync(FFile) != 0 && errno != EINVAL) RaiseWriteError(FPath, errno);
}

void TAppendFile::Close() {
  if (FFile == NoSystemHandle) return;
  ::close(FFile);
  FFile = NoSystemHandle;
}

}  // namespace DurableFile
