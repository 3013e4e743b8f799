#pragma once
// The file layer: Windows paths mapped onto the host's files. Each drive letter
// is a directory under the machine root (C: is ROOT/drive_c) and Z: is the host's
// "/", as Wine maps it. A component is looked up exactly first, then without
// regard to case, as on NTFS; a new file or directory keeps the case it is given.
// ".." never leaves a drive's directory (C:\.. is C:\). As in the file functions
// of Windows, '/' separates like '\' here; a relative path is taken against
// GetCurrentDir(); a name holding a NUL or on a UNC share denotes nothing.
//   HostPathOf("C:\\Work\\..\\..\\x.txt") => "ROOT/drive_c/x.txt"
//   HostPathOf("z:\\etc\\hosts") => "/etc/hosts"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;
using TBytes = std::vector<uint8_t>;

// The machine root; until it is set, C: and the other drives are missing.
void SetMachineRoot(const String& HostDirectory);
String GetMachineRoot();
// The host path that a Windows path denotes now (existing components in the case
// found on disk, missing ones as given); "" for a path on an unmapped drive.
String HostPathOf(const String& WindowsPath);
// The Windows path that reaches a file of the host itself, whatever the
// machine root: through Z: on Linux, in the "\\?\" form on Windows.
//   Linux:   "/opt/velmoran/libPackageVelmoran.so" => "Z:\opt\velmoran\libPackageVelmoran.so"
//   Windows: "C:\velmoran\PackageVelmoran.bpl" => "\\?\C:\velmoran\PackageVelmoran.bpl"
String WindowsPathOfHost(const String& HostPath);

bool FileExists(const String& FileName);  // symbolic links followed; false for dirs
bool DirectoryExists(const String& Directory);
bool ForceDirectories(const String& Directory);
// false for a missing file, a directory or a read-only file (as on Windows).
bool DeleteFile(const String& FileName);
// false when OldName is missing or the move fails; an existing NewName is not replaced,
// unless it is OldName itself in another letter case (the case then changes).
bool RenameFile(const String& OldName, const String& NewName);
// True when both names denote the same existing file (letter case, "..", links).
bool SameFile(const String& A, const String& B);
// What makes a file itself, whatever name reaches it (links followed): a
// caller that keeps it compares files without asking the system again.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool IsFile = false;  // a regular file (FileExists would say true)
  bool operator==(const TFileIdentity& O) const { return Device == O.Device && Inode == O.Inode; }
};
// False when FileName denotes nothing that exists. A name that exists in the
// case given costs the system one look-up.
bool GetFileIdentity(const String& FileName, TFileIdentity& Identity);
// The first of Directories (its position) that holds an entry (file or
// directory) of that name in some letter case, -1 when none does. Asked of
// the directories' indexes (System.SysUtils.DirectoryIndex.h), with no
// listing while a directory stays as it was, so a search along a list of
// folders asks this before it opens anything. Its cost: on Linux one call
// for the whole list (the indexes' reports), on Windows one per directory.
int FirstDirectoryHolding(const std::vector<String>& Directories, const String& Name);
// Names in a directory (files and directories), as stored on disk, sorted.
std::vector<String> ListDirectory(const String& Directory);

// Raises EFOpenError("Cannot open file \"NAME\". REASON") when the file cannot be read.
// Only regular files are read: a directory, device or pipe of that name is refused.
TBytes ReadAllBytes(const String& FileName);
// As ReadAllBytes, but a missing file (or directory on its path) gives false
// instead of an error, without a separate FileExists that could race the read.
bool TryReadAllBytes(const String& FileName, TBytes& Data);
// Writes whole and atomically: a temporary file in the same directory renamed over
// the old one, so an interrupted save leaves the earlier file intact. The file
// keeps its permissions; a file with no write bit for anyone is read-only and is
// refused (even for root, as Windows refuses it); a link is written through.
// Raises EFCreateError("Cannot create file \"NAME\". REASON").
void WriteAllBytesAtomic(const String& FileName, const TBytes& Data);

// Test hook: the next N atomic writes fail just before the rename.
void SetFailNextAtomicRenames(int Count);
// Fault hook: asked before a file is read whole (ForWrite false) or written whole
// (true) with the name as given; a non-zero errno fails the call with that reason,
// as if the system had refused it. An empty function lifts it.
using TFileFaultHook = std::function<int(const String& FileName, bool ForWrite)>;
void SetFileFaultHook(TFileFaultHook Hook);
