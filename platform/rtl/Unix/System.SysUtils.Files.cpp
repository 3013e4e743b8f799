// The file layer on POSIX: each drive a directory of the host, each name
// looked up exactly first, then without regard to case.
#include "System.SysUtils.Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "System.SysUtils.DirectoryIndex.h"
#include "System.SysUtils.Files.Internal.h"
#include "System.SysUtils.Strings.h"

namespace FileLayer {
const char HostSeparator = '/';
const char* const HostFileSystemRoot = "/";
}  // namespace FileLayer

namespace {

using namespace FileLayer;

bool LStatExists(const String& HostPath, struct stat* St = nullptr) {
  struct stat Local;
  return ::lstat(HostPath.c_str(), St ? St : &Local) == 0;
}

// The name under which Component exists in the host directory Dir: exactly as
// given if that exists, else the first entry (in byte order, so the choice is
// stable) equal to it without regard to case, from the directory's index.
std::optional<String> FindEntry(const String& Dir, const String& Component) {
  if (LStatExists(JoinHost(Dir, Component))) return Component;
  std::optional<String> Found = IndexedEntry(Dir, Component);
  // The name as given was just found missing, whatever the index holds.
  if (Found && *Found == Component) return std::nullopt;
  return Found;
}

// The host directory named by a Windows path and the last name in it: after
// the layer's own change there, the directory's index is told.
String ParentOf(const String& HostPath) {
  const size_t Slash = HostPath.rfind('/');
  return Slash == 0 ? String("/") : HostPath.substr(0, Slash);
}

String NameOf(const String& HostPath) { return HostPath.substr(HostPath.rfind('/') + 1); }

// The host path of a parsed path taken exactly as given, "" for an unmapped drive.
String ExactHostPath(const TWindowsPath& Parsed) {
  String Path = DriveDirectory(Parsed.Drive);
  if (Path.empty()) return Path;
  for (const String& Part : Parsed.Components) Path = JoinHost(Path, Part);
  return Path;
}

// TriedExact: the caller has just found the name as given missing.
TResolved ResolveParsed(const TWindowsPath& Parsed, bool TriedExact = false);

TResolved Resolve(const String& WindowsPath) {
  auto Parsed = ParseWindowsPath(WindowsPath);
  if (!Parsed) return TResolved{};
  return ResolveParsed(*Parsed);
}

// The path's metadata (links followed) and the host path it was found under.
// The name as given is tried first: only when that fails are the directories
// searched for another letter case.
bool StatWindowsPath(const String& WindowsPath, struct stat& St, String* HostPath = nullptr) {
  auto Parsed = ParseWindowsPath(WindowsPath);
  if (!Parsed) return false;
  String Exact = ExactHostPath(*Parsed);
  if (Exact.empty()) return false;
  if (::stat(Exact.c_str(), &St) == 0) {
    if (HostPath) *HostPath = std::move(Exact);
    return true;
  }
  if (errno != ENOENT && errno != ENOTDIR) return false;
  TResolved R = ResolveParsed(*Parsed, true);
  if (R.HostPath.empty() || R.HostPath == Exact || ::stat(R.HostPath.c_str(), &St) != 0)
    return false;
  if (HostPath) *HostPath = std::move(R.HostPath);
  return true;
}

TResolved ResolveParsed(const TWindowsPath& ParsedPath, bool TriedExact) {
  TResolved R;
  const TWindowsPath* Parsed = &ParsedPath;
  String Dir = DriveDirectory(Parsed->Drive);
  if (Dir.empty()) return R;
  if (Parsed->Components.empty()) {
    R.HostPath = R.ParentPath = Dir;
    R.IsRoot = R.LastFound = R.ParentFound = true;
    return R;
  }
  // Most names are given in the case they have on disk: one look-up then
  // stands for the walk through every directory.
  if (String Exact = ExactHostPath(*Parsed); !TriedExact && LStatExists(Exact)) {
    R.HostPath = std::move(Exact);
    R.LastName = Parsed->Components.back();
    R.ParentPath = R.HostPath.substr(0, R.HostPath.size() - R.LastName.size() - 1);
    if (R.ParentPath.empty()) R.ParentPath = "/";
    R.LastFound = R.ParentFound = true;
    return R;
  }
  WalkComponents(std::move(Dir), Parsed->Components, FindEntry, JoinHost, R);
  return R;
}

// Windows' own wording for the failures a user meets, so that messages read the
// same as in the real IDE.
String ReasonOf(int Error) {
  switch (Error) {
    case ENOENT:
      return "The system cannot find the file specified";
    case ENOTDIR:
      return "The system cannot find the path specified";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return "Access is denied";
    case ENOSPC:
    case EDQUOT:
      return "There is not enough space on the disk";
    case ENAMETOOLONG:
      return "The filename or extension is too long";
    default:
      return std::strerror(Error);
  }
}

[[noreturn]] void RaiseOpenError(const String& FileName, const String& Reason) {
  throw EFOpenError("Cannot open file \"" + FileName + "\". " + Reason);
}

[[noreturn]] void RaiseCreateError(const String& FileName, const String& Reason) {
  throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason);
}

bool IsReadOnly(const struct stat& St) { return (St.st_mode & 0222) == 0; }

class TFd {
 public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  int Release() { return std::exchange(FFd, -1); }

 private:
  int FFd;
};

// Reads a file the caller knows the host path of; false with errno for a
// missing file, raises for every other failure.
bool ReadHostFile(const String& FileName, const String& HostPath, TBytes& Data) {
  // Non-blocking, so that a FIFO under the name cannot stall the open.
  TFd Fd(::open(HostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (Fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    RaiseOpenError(FileName, ReasonOf(errno));
  }
  struct stat St;
  if (::fstat(Fd.Get(), &St) != 0) RaiseOpenError(FileName, ReasonOf(errno));
  // Directories, devices and pipes are not files a program can read whole.
  if (!S_ISREG(St.st_mode)) RaiseOpenError(FileName, ReasonOf(EACCES));
  TBytes Result;
  Result.reserve(static_cast<size_t>(St.st_size));
  uint8_t Buffer[65536];
  for (;;) {
    ssize_t Got = ::read(Fd.Get(), Buffer, sizeof Buffer);
    if (Got < 0) {
      if (errno == EINTR) continue;
      RaiseOpenError(FileName, ReasonOf(errno));
    }
    if (Got == 0) break;
    Result.insert(Result.end(), Buffer, Buffer + Got);
  }
  Data = std::move(Result);
  return true;
}

}  // namespace

void SetMachineRoot(const String& HostDirectory) {
  String Root = HostDirectory;
  if (!Root.empty()) {
    std::error_code Ec;
    auto Absolute = std::filesystem::absolute(Root, Ec);
    if (!Ec) Root = Absolute.lexically_normal().string();
    while (Root.size() > 1 && Root.back() == '/') Root.pop_back();
  }
  FileLayer::MachineRoot() = Root;
}

String HostPathOf(const String& WindowsPath) { return Resolve(WindowsPath).HostPath; }

String WindowsPathOfHost(const String& HostPath) {
  String Path = "Z:" + HostPath;
  std::replace(Path.begin(), Path.end(), '/', '\\');
  return Path;
}

bool FileExists(const String& FileName) {
  struct stat St;
  return StatWindowsPath(FileName, St) && S_ISREG(St.st_mode);
}

bool DirectoryExists(const String& Directory) {
  struct stat St;
  return StatWindowsPath(Directory, St) && S_ISDIR(St.st_mode);
}

bool GetFileIdentity(const String& FileName, TFileIdentity& Identity) {
  struct stat St;
  if (!StatWindowsPath(FileName, St)) return false;
  Identity.Device = static_cast<uint64_t>(St.st_dev);
  Identity.Inode = static_cast<uint64_t>(St.st_ino);
  Identity.IsFile = S_ISREG(St.st_mode);
  return true;
}

bool ForceDirectories(const String& Directory) {
  auto Parsed = ParseWindowsPath(Directory);
  if (!Parsed) return false;
  String Dir = DriveDirectory(Parsed->Drive);
  if (Dir.empty()) return false;
  auto MakeDir = [](const String& HostPath) {
    struct stat St;
    if (::mkdir(HostPath.c_str(), 0777) == 0) {
      NoteEntryAdded(ParentOf(HostPath), NameOf(HostPath));
      return true;
    }
    return errno == EEXIST && ::stat(HostPath.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
  };
  // The machine's drives are ours to make; the host's own root is not.
  if (Parsed->Drive != 'z' && !MakeDir(Dir)) return false;
  for (const String& Part : Parsed->Components) {
    std::optional<String> Name = FindEntry(Dir, Part);
    Dir = JoinHost(Dir, Name ? *Name : Part);
    if (!Name && !MakeDir(Dir)) return false;
  }
  struct stat St;
  return ::stat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool DeleteFile(const String& FileName) {
  TResolved R = Resolve(FileName);
  struct stat St;
  if (R.HostPath.empty() || R.IsRoot || !LStatExists(R.HostPath, &St)) return false;
  if (S_ISDIR(St.st_mode)) return false;
  // Windows refuses to delete a read-only file; root would not, so ask ourselves.
  if (S_ISREG(St.st_mode) && IsReadOnly(St)) return false;
  if (::unlink(R.HostPath.c_str()) != 0) return false;
  NoteEntryRemoved(R.ParentPath, R.LastName);
  return true;
}

bool RenameFile(const String& OldName, const String& NewName) {
  TResolved Old = Resolve(OldName);
  struct stat OldSt;
  if (Old.HostPath.empty() || Old.IsRoot || !LStatExists(Old.HostPath, &OldSt)) return false;
  TResolved New = Resolve(NewName);
  struct stat DirSt;
  if (New.HostPath.empty() || New.IsRoot || !New.ParentFound ||
      ::stat(New.ParentPath.c_str(), &DirSt) != 0 || !S_ISDIR(DirSt.st_mode))
    return false;
  auto Given = ParseWindowsPath(NewName);
  const String TargetName = Given->Components.back();
  String Target = JoinHost(New.ParentPath, TargetName);
  auto Moved = [&] {
    NoteEntryRemoved(Old.ParentPath, Old.LastName);
    NoteEntryAdded(New.ParentPath, TargetName);
    return true;
  };
  if (New.LastFound) {
    struct stat NewSt;
    if (!LStatExists(New.HostPath, &NewSt)) return false;
    // Another name of the file itself: only its letter case changes.
    if (NewSt.st_dev != OldSt.st_dev || NewSt.st_ino != OldSt.st_ino) return false;
    if (Target == Old.HostPath) return true;
    return ::rename(Old.HostPath.c_str(), Target.c_str()) == 0 && Moved();
  }
  // Never replace a file that appeared since the lookup.
  if (::renameat2(AT_FDCWD, Old.HostPath.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0)
    return Moved();
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (LStatExists(Target)) return false;
  return ::rename(Old.HostPath.c_str(), Target.c_str()) == 0 && Moved();
}

int FirstDirectoryHolding(const std::vector<String>& Directories, const String& Name) {
  if (Name.empty() || Name.find_first_of("/\\") != String::npos) return -1;
  TIndexLookups Lookups;
  for (size_t I = 0; I < Directories.size(); ++I) {
    auto Parsed = ParseWindowsPath(Directories[I]);
    if (!Parsed) continue;
    String Root = DriveDirectory(Parsed->Drive);
    if (Root.empty()) continue;
    Parsed->Components.push_back(Name);
    if (Lookups.Walk(Root, Parsed->Components)) return static_cast<int>(I);
  }
  return -1;
}

std::vector<String> ListDirectory(const String& Directory) {
  std::vector<String> Names;
  String Host = HostPathOf(Directory);
  if (Host.empty()) return Names;
  DIR* D = ::opendir(Host.c_str());
  if (!D) return Names;
  while (dirent* E = ::readdir(D)) {
    String Name = E->d_name;
    if (Name != "." && Name != "..") Names.push_back(std::move(Name));
  }
  ::closedir(D);
  std::sort(Names.begin(), Names.end(), [](const String& X, const String& Y) {
    int C = CompareText(X, Y);
    return C != 0 ? C < 0 : X < Y;
  });
  return Names;
}

bool TryReadAllBytes(const String& FileName, TBytes& Data) {
  if (int Error = InjectedFault(FileName, false)) RaiseOpenError(FileName, ReasonOf(Error));
  auto Parsed = ParseWindowsPath(FileName);
  if (!Parsed) return false;
  // Opened under the name as given first; the directories are searched for
  // another letter case only when that name is missing.
  const String Exact = ExactHostPath(*Parsed);
  if (Exact.empty()) return false;
  if (ReadHostFile(FileName, Exact, Data)) return true;
  TResolved R = ResolveParsed(*Parsed, true);
  if (R.HostPath.empty() || R.HostPath == Exact) return false;
  return ReadHostFile(FileName, R.HostPath, Data);
}

TBytes ReadAllBytes(const String& FileName) {
  TBytes Data;
  if (!TryReadAllBytes(FileName, Data)) {
    RaiseOpenError(FileName, ReasonOf(HostPathOf(FileName).empty() ? ENOTDIR : ENOENT));
  }
  return Data;
}

// Every step of the write and its undo side by side, so no error path is missed.
// NOLINTNEXTLINE(readability-function-cognitive-complexity,readability-function-size)
void WriteAllBytesAtomic(const String& FileName, const TBytes& Data) {
  if (int Error = InjectedFault(FileName, true)) RaiseCreateError(FileName, ReasonOf(Error));
  TResolved R = Resolve(FileName);
  if (R.HostPath.empty() || R.IsRoot) RaiseCreateError(FileName, ReasonOf(ENOTDIR));
  struct stat DirSt;
  if (!R.ParentFound || ::stat(R.ParentPath.c_str(), &DirSt) != 0 || !S_ISDIR(DirSt.st_mode))
    RaiseCreateError(FileName, ReasonOf(ENOTDIR));

  String Target = R.HostPath;  // an existing file keeps its letter case
  String Dir = R.ParentPath;
  String Name = R.LastName;
  struct stat St;
  bool Exists = LStatExists(Target, &St);
  if (Exists && S_ISLNK(St.st_mode)) {
    // Write through a link, as Windows does, instead of replacing the link itself.
    char Real[PATH_MAX];
    if (::realpath(Target.c_str(), Real)) {
      Target = Real;
      std::filesystem::path P(Target);
      Dir = P.parent_path().string();
      Name = P.filename().string();
      Exists = LStatExists(Target, &St);
    } else {
      Exists = false;
    }
  }
  if (Exists) {
    if (!S_ISREG(St.st_mode)) RaiseCreateError(FileName, ReasonOf(EACCES));
    // The read-only attribute: Windows refuses to replace such a file, and so do we,
    // also when running as root.
    if (IsReadOnly(St)) RaiseCreateError(FileName, ReasonOf(EACCES));
  }

  static std::atomic<unsigned> Counter{0};
  String TempPath;
  int RawFd = -1;
  for (int Attempt = 0; Attempt < 100 && RawFd < 0; ++Attempt) {
    // A short prefix of the name: a name near the length limit must still save.
    TempPath = JoinHost(Dir, "." + Name.substr(0, 64) + "." + std::to_string(::getpid()) + "." +
                                 std::to_string(Counter++) + ".tmp");
    RawFd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (RawFd < 0 && errno != EEXIST) RaiseCreateError(FileName, ReasonOf(errno));
  }
  if (RawFd < 0) RaiseCreateError(FileName, ReasonOf(EEXIST));
  TFd Fd(RawFd);
  const String TempName = NameOf(TempPath);
  NoteEntryAdded(Dir, TempName);
  auto RemoveTemporary = [&] {
    if (::unlink(TempPath.c_str()) == 0) NoteEntryRemoved(Dir, TempName);
  };
  auto Fail = [&](int Error) {
    int Saved = Error;
    ::close(Fd.Release());
    RemoveTemporary();
    RaiseCreateError(FileName, ReasonOf(Saved));
  };
  if (Exists) {
    // The replacement keeps the old file's permissions (and owner, where allowed).
    ::fchmod(Fd.Get(), St.st_mode & 07777);
    if (::fchown(Fd.Get(), St.st_uid, St.st_gid) != 0) {
      // Only root may give a file away; keeping our own ownership is fine.
    }
  }
  size_t Done = 0;
  while (Done < Data.size()) {
    ssize_t Put = ::write(Fd.Get(), Data.data() + Done, Data.size() - Done);
    if (Put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    Done += static_cast<size_t>(Put);
  }
  if (::fsync(Fd.Get()) != 0 && errno != EINVAL) Fail(errno);
  if (::close(Fd.Release()) != 0) {
    int Error = errno;
    RemoveTemporary();
    RaiseCreateError(FileName, ReasonOf(Error));
  }
  if (FailNextRenames().load() > 0) {
    --FailNextRenames();
    RemoveTemporary();
    RaiseCreateError(FileName, "The save was interrupted before the file was replaced");
  }
  if (::rename(TempPath.c_str(), Target.c_str()) != 0) {
    int Error = errno;
    RemoveTemporary();
    RaiseCreateError(FileName, ReasonOf(Error));
  }
  NoteEntryRemoved(Dir, TempName);
  NoteEntryAdded(Dir, Name);
  // Make the rename itself durable; a failure here no longer endangers the data.
  int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    ::fsync(DirFd);
    ::close(DirFd);
  }
}
