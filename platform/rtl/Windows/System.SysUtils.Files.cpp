// The file layer on Win32: the same mapping of the machine's drives onto
// directories of the host (C: is ROOT\drive_c), carried out with the system's
// own file functions. Z: is the host's Z:, which under Wine is the Linux "/",
// as in the Linux build; "\\?\X:\..." names a host file outright, which is
// how a module of the build outside the machine root is named on Windows.
#include "System.SysUtils.Files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <utility>

#include "System.SysUtils.DirectoryIndex.h"
#include "System.SysUtils.Files.Internal.h"
#include "System.SysUtils.Strings.h"
#include "WindowsSupport.h"

namespace FileLayer {
// Turns the Windows-style names a program uses into host paths and reads, writes, renames and
// lists what lies there. Resolve is the hub: it parses a name, maps its drive to a directory and
// walks the components through FindEntry, and the TResolved it fills tells callers what exists. An
// empty HostPath means the name maps nowhere, so callers test it before touching the disk. Queries
// and directory operations report failure as false or an empty list, while whole-file reads and
// writes raise, except that TryReadAllBytes gives false for a missing file.
const char HostSeparator = '\\';
const char* const HostFileSystemRoot = "Z:\\";
}  // namespace FileLayer

namespace {

using namespace FileLayer;

// The hook speaks errno, as in the Linux build; the messages are Windows' own.
DWORD InjectedError(const String& FileName, bool ForWrite) {
  // A fault without its own case still has to fail the call, so any other nonzero value, 5 for
  // instance, ends as access denied rather than as success.
  switch (InjectedFault(FileName, ForWrite)) {
    case 0:
      return 0;
    case 2:  // ENOENT
      return ERROR_FILE_NOT_FOUND;
    case 28:  // ENOSPC
      return ERROR_DISK_FULL;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

DWORD AttributesOf(const String& HostPath) {
  return GetFileAttributesW(Win32::Widen(HostPath).c_str());
}

bool Exists(const String& HostPath) { return AttributesOf(HostPath) != INVALID_FILE_ATTRIBUTES; }

// The invalid value has all bits set, the directory bit among them, so without the first test a
// missing path would pass for a directory.
bool IsDirectory(const String& HostPath) {
  DWORD A = AttributesOf(HostPath);
  return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The name under which Component exists in Dir, in the case stored on disk,
// from the directory's index (the system's own look-up is without regard to
// case already, but says nothing of the case stored).
std::optional<String> FindEntry(const String& Dir, const String& Component) {
  if (Component.find_first_of("*?") != String::npos) return std::nullopt;
  return IndexedEntry(Dir, Component);
}

// The host path a parsed path names, each component as given: the system
// finds it whatever its letter case, so this is the one call of a look-up
// that needs no stored case. "" for an unmapped drive.
String ExactHostPath(const TWindowsPath& Parsed) {
  if (Parsed.HostForm) return Parsed.HostPath;
  String Path = DriveDirectory(Parsed.Drive);
  if (Path.empty()) return Path;
  for (const String& Part : Parsed.Components) Path = JoinHost(Path, Part);
  return Path;
}

String ExactHostPath(const String& WindowsPath) {
  auto Parsed = ParseWindowsPath(WindowsPath);
  return Parsed ? ExactHostPath(*Parsed) : String();
}

String ParentOf(const String& HostPath) {
  return Win32::Narrow(std::filesystem::path(Win32::Widen(HostPath)).parent_path().wstring());
}

// No walk takes place here: the path stays spelled as given, and the found flags come from asking
// the system about it and its parent directly.
TResolved ResolveHostPath(const String& HostPath) {
  TResolved R;
  std::filesystem::path P(Win32::Widen(HostPath));
  R.HostPath = HostPath;
  R.ParentPath = Win32::Narrow(P.parent_path().wstring());
  R.LastName = Win32::Narrow(P.filename().wstring());
  // Nothing after the root, as in "Z:\", makes it a root, which deleting, renaming and writing
  // refuse.
  R.IsRoot = !P.has_relative_path();
  R.ParentFound = IsDirectory(R.ParentPath);
  R.LastFound = Exists(HostPath);
  return R;
}

// A default TResolved, with an empty HostPath, is the answer for a name that does not parse or a
// drive without a directory. Host-form names leave before the drive is looked at.
TResolved Resolve(const String& WindowsPath) {
  TResolved R;
  auto Parsed = ParseWindowsPath(WindowsPath);
  if (!Parsed) return R;
  if (Parsed->HostForm) return ResolveHostPath(Parsed->HostPath);
  String Dir = DriveDirectory(Parsed->Drive);
  if (Dir.empty()) return R;
  if (Parsed->Components.empty()) {
    // A bare drive is its own parent and counts as found, so callers that change files must test
    // IsRoot as well as the found flags.
    R.HostPath = R.ParentPath = Dir;
    R.IsRoot = R.LastFound = R.ParentFound = true;
    return R;
  }
  WalkComponents(std::move(Dir), Parsed->Components, FindEntry, JoinHost, R);
  return R;
}

[[noreturn]] void RaiseOpenError(const String& FileName, DWORD Error) {
  throw EFOpenError("Cannot open file \"" + FileName + "\". " + Win32::ErrorText(Error));
}

[[noreturn]] void RaiseCreateError(const String& FileName, const String& Reason) {
  throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason);
}

// Sole owner of a handle. Close may be called early to learn whether it succeeded; the handle is
// marked invalid at that point, so the destructor does not close it twice.
class THandle {
 public:
  explicit THandle(HANDLE H) : FHandle(H) {}
  ~THandle() { Close(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Valid()) return true;
    return CloseHandle(std::exchange(FHandle, INVALID_HANDLE_VALUE)) != 0;
  }

 private:
  HANDLE FHandle;
};

// False means the file or its path is missing; other failures raise. Data is replaced after the
// last byte has been read, so a failed read leaves the caller's content alone. Full sharing lets
// others write, rename or delete the file meanwhile.
bool ReadHostFile(const String& FileName, const String& HostPath, TBytes& Data) {
  THandle File(CreateFileW(Win32::Widen(HostPath).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File.Valid()) {
    DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return false;
    RaiseOpenError(FileName, Error);
  }
  // Devices and pipes are not files a program can read whole.
  if (GetFileType(File.Get()) != FILE_TYPE_DISK) RaiseOpenError(FileName, ERROR_ACCESS_DENIED);
  TBytes Result;
  uint8_t Buffer[65536];
  for (;;) {
    DWORD Got = 0;
    if (!ReadFile(File.Get(), Buffer, sizeof Buffer, &Got, nullptr))
      RaiseOpenError(FileName, GetLastError());
    // A successful read of zero bytes is the end of the file.
    if (Got == 0) break;
    Result.insert(Result.end(), Buffer, Buffer + Got);
  }
  Data = std::move(Result);
  return true;
}

// Zero access asks for metadata alone, which works even while another program holds the file
// without sharing. Without FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened.
bool FileIdOf(const String& HostPath, BY_HANDLE_FILE_INFORMATION& Info) {
  THandle File(CreateFileW(Win32::Widen(HostPath).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return File.Valid() && GetFileInformationByHandle(File.Get(), &Info) != 0;
}

// Compares volume and file index, not names, so two letter cases of one name match, and so do two
// hard links. If either file cannot be opened the answer is false.
bool SameHostFile(const String& A, const String& B) {
  BY_HANDLE_FILE_INFORMATION IA, IB;
  return FileIdOf(A, IA) && FileIdOf(B, IB) && IA.dwVolumeSerialNumber == IB.dwVolumeSerialNumber &&
         IA.nFileIndexHigh == IB.nFileIndexHigh && IA.nFileIndexLow == IB.nFileIndexLow;
}

// A new file in Dir that nobody else can have opened: CREATE_NEW under a fresh name.
String CreateTemporary(const String& Dir, const String& Name, HANDLE& Handle) {
  // Shared by all calls, so threads saving the same file get different names: "Unit1.pas" in
  // process 4120 gives ".Unit1.pas.4120.0.tmp", then ".Unit1.pas.4120.1.tmp".
  static std::atomic<unsigned> Counter{0};
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    String Temp =
        JoinHost(Dir, "." + Name.substr(0, 64) + "." + std::to_string(GetCurrentProcessId()) + "." +
                          std::to_string(Counter++) + ".tmp");
    Handle = CreateFileW(Win32::Widen(Temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle != INVALID_HANDLE_VALUE) return Temp;
    // Another number helps only against a name already taken; other errors, such as a missing
    // right to the directory, would just repeat.
    if (GetLastError() != ERROR_FILE_EXISTS) return "";
  }
  // The caller reads GetLastError after an empty result, so running out of attempts must leave an
  // error there too.
  SetLastError(ERROR_FILE_EXISTS);
  return "";
}

// Renames a file to another letter case of its own name. Windows does that in
// one MoveFileExW; Wine reports success and keeps the old case, so the move
// goes by way of a temporary name, which both do alike.
bool ChangeLetterCase(const String& HostPath, const String& Target) {
  const std::wstring From = Win32::Widen(HostPath), To = Win32::Widen(Target);
  // The temporary name stays in the same directory, "a.pas" becoming "a.pas.4120.case". If that
  // name is taken, the first move fails and nothing has changed.
  const std::wstring Temp = From + L"." + std::to_wstring(GetCurrentProcessId()) + L".case";
  if (!MoveFileExW(From.c_str(), Temp.c_str(), 0)) return false;
  if (MoveFileExW(Temp.c_str(), To.c_str(), 0)) return true;
  // Puts the file back under its old name when the second move fails.
  MoveFileExW(Temp.c_str(), From.c_str(), 0);
  return false;
}

}  // namespace

// Stores the root as an absolute path, so a later change of the current directory does not shift
// it; an empty root stays empty. Slashes become backslashes before trailing ones are trimmed.
// Trimming stops at three characters because "C:\" without its backslash would mean the current
// directory of that drive.
void SetMachineRoot(const String& HostDirectory) {
  String Root = HostDirectory;
  if (!Root.empty()) {
    std::error_code Ec;
    auto Absolute = std::filesystem::absolute(Win32::Widen(Root), Ec);
    if (!Ec) Root = Win32::Narrow(Absolute.lexically_normal().wstring());
    std::replace(Root.begin(), Root.end(), '/', '\\');
    while (Root.size() > 3 && Root.back() == '\\') Root.pop_back();
  }
  MachineRoot() = Root;
}

String HostPathOf(const String& WindowsPath) { return Resolve(WindowsPath).HostPath; }

String WindowsPathOfHost(const String& HostPath) {
  String Path = HostPath;
  std::replace(Path.begin(), Path.end(), '/', '\\');
  return "\\\\?\\" + Path;
}

bool FileExists(const String& FileName) {
  const String Host = ExactHostPath(FileName);
  if (Host.empty()) return false;
  const DWORD A = AttributesOf(Host);
  return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const String& Directory) {
  const String Host = ExactHostPath(Directory);
  return !Host.empty() && IsDirectory(Host);
}

bool GetFileIdentity(const String& FileName, TFileIdentity& Identity) {
  const String Host = ExactHostPath(FileName);
  BY_HANDLE_FILE_INFORMATION Info;
  if (Host.empty() || !FileIdOf(Host, Info)) return false;
  Identity.Device = Info.dwVolumeSerialNumber;
  Identity.Inode = static_cast<uint64_t>(Info.nFileIndexHigh) << 32 | Info.nFileIndexLow;
  Identity.IsFile = (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return true;
}

bool ForceDirectories(const String& Directory) {
  auto Parsed = ParseWindowsPath(Directory);
  if (!Parsed || Parsed->HostForm) return false;
  String Dir = DriveDirectory(Parsed->Drive);
  if (Dir.empty()) return false;
  auto MakeDir = [](const String& HostPath) {
    if (CreateDirectoryW(Win32::Widen(HostPath).c_str(), nullptr) != 0) {
      NoteEntryAdded(
          ParentOf(HostPath),
          Win32::Narrow(std::filesystem::path(Win32::Widen(HostPath)).filename().wstring()));
      return true;
    }
    return IsDirectory(HostPath);
  };
  if (Parsed->Drive != 'z' && !MakeDir(Dir)) return false;
  for (const String& Part : Parsed->Components) {
    std::optional<String> Name = FindEntry(Dir, Part);
    Dir = JoinHost(Dir, Name ? *Name : Part);
    if (!Name && !MakeDir(Dir)) return false;
  }
  return IsDirectory(Dir);
}

bool DeleteFile(const String& FileName) {
  TResolved R = Resolve(FileName);
  if (R.HostPath.empty() || R.IsRoot || !R.LastFound) return false;
  if (!DeleteFileW(Win32::Widen(R.HostPath).c_str())) return false;
  NoteEntryRemoved(R.ParentPath, R.LastName);
  return true;
}

bool RenameFile(const String& OldName, const String& NewName) {
  TResolved Old = Resolve(OldName);
  if (Old.HostPath.empty() || Old.IsRoot || !Old.LastFound) return false;
  TResolved New = Resolve(NewName);
  if (New.HostPath.empty() || New.IsRoot || !New.ParentFound || !IsDirectory(New.ParentPath))
    return false;
  auto Given = ParseWindowsPath(NewName);
  const String Target = Given->HostPath.empty() ? JoinHost(New.ParentPath, Given->Components.back())
                                                : Given->HostPath;
  auto Moved = [&] {
    NoteEntryRemoved(Old.ParentPath, Old.LastName);
    NoteEntryAdded(ParentOf(Target),
                   Win32::Narrow(std::filesystem::path(Win32::Widen(Target)).filename().wstring()));
    return true;
  };
  // Another name of the file itself: only its letter case changes.
  if (New.LastFound && !SameHostFile(Old.HostPath, New.HostPath)) return false;
  if (New.LastFound && Target == Old.HostPath) return true;
  if (New.LastFound) return ChangeLetterCase(Old.HostPath, Target) && Moved();
  // Without MOVEFILE_REPLACE_EXISTING a file that appeared since the lookup stays.
  return MoveFileExW(Win32::Widen(Old.HostPath).c_str(), Win32::Widen(Target).c_str(), 0) != 0 &&
         Moved();
}

int FirstDirectoryHolding(const std::vector<String>& Directories, const String& Name) {
  if (Name.empty() || Name.find_first_of("/\\*?") != String::npos) return -1;
  for (size_t I = 0; I < Directories.size(); ++I) {
    // The folder as given: the system finds it in any letter case.
    const String Dir = ExactHostPath(Directories[I]);
    if (!Dir.empty() && IndexedEntry(Dir, Name)) return static_cast<int>(I);
  }
  return -1;
}

std::vector<String> ListDirectory(const String& Directory) {
  std::vector<String> Names;
  String Host = HostPathOf(Directory);
  if (Host.empty()) return Names;
  WIN32_FIND_DATAW Data;
  HANDLE Find = FindFirstFileW(Win32::Widen(JoinHost(Host, "*")).c_str(), &Data);
  if (Find == INVALID_HANDLE_VALUE) return Names;
  do {
    String Name = Win32::Narrow(Data.cFileName, wcslen(Data.cFileName));
    if (Name != "." && Name != "..") Names.push_back(std::move(Name));
  } while (FindNextFileW(Find, &Data));
  FindClose(Find);
  // Names equal but for case fall back to an exact comparison, which keeps their order the same
  // from call to call.
  std::sort(Names.begin(), Names.end(), [](const String& X, const String& Y) {
    int C = CompareText(X, Y);
    return C != 0 ? C < 0 : X < Y;
  });
  return Names;
}

bool TryReadAllBytes(const String& FileName, TBytes& Data) {
  if (DWORD Error = InjectedError(FileName, false)) RaiseOpenError(FileName, Error);
  const String Host = ExactHostPath(FileName);
  if (Host.empty()) return false;
  return ReadHostFile(FileName, Host, Data);
}

TBytes ReadAllBytes(const String& FileName) {
  TBytes Data;
  if (!TryReadAllBytes(FileName, Data)) {
    // Resolves once more just to choose the message: a name that maps nowhere is a missing path,
    // one that maps is a missing file.
    RaiseOpenError(FileName,
                   HostPathOf(FileName).empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
  }
  return Data;
}

void WriteAllBytesAtomic(const String& FileName, const TBytes& Data) {
  if (DWORD Error = InjectedError(FileName, true))
    RaiseCreateError(FileName, Win32::ErrorText(Error));
  TResolved R = Resolve(FileName);
  if (R.HostPath.empty() || R.IsRoot || !R.ParentFound || !IsDirectory(R.ParentPath))
    RaiseCreateError(FileName, Win32::ErrorText(ERROR_PATH_NOT_FOUND));
  const String Target = R.HostPath;  // an existing file keeps its letter case
  const DWORD Attributes = AttributesOf(Target);
  if (Attributes != INVALID_FILE_ATTRIBUTES &&
      (Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    RaiseCreateError(FileName, Win32::ErrorText(ERROR_ACCESS_DENIED));

  HANDLE Raw = INVALID_HANDLE_VALUE;
  const String Temp = CreateTemporary(R.ParentPath, R.LastName, Raw);
  if (Temp.empty()) RaiseCreateError(FileName, Win32::ErrorText(GetLastError()));
  THandle File(Raw);
  auto Fail = [&](DWORD Error) {
    File.Close();
    DeleteFileW(Win32::Widen(Temp).c_str());
    RaiseCreateError(FileName, Win32::ErrorText(Error));
  };
  size_t Done = 0;
  while (Done < Data.size()) {
    DWORD Put = 0;
    const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Data.size() - Done, 1 << 20));
    if (!WriteFile(File.Get(), Data.data() + Done, Chunk, &Put, nullptr)) Fail(GetLastError());
    Done += Put;
  }
  if (!FlushFileBuffers(File.Get())) Fail(GetLastError());
  if (!File.Close()) Fail(GetLastError());
  if (FailNextRenames().load() > 0) {
    --FailNextRenames();
    DeleteFileW(Win32::Widen(Temp).c_str());
    RaiseCreateError(FileName, "The save was interrupted before the file was replaced");
  }
  if (!MoveFileExW(Win32::Widen(Temp).c_str(), Win32::Widen(Target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail(GetLastError());
  NoteEntryAdded(R.ParentPath, R.LastName);
}
