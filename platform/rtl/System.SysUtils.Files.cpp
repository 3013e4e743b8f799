// The portable part of the file layer: the machine root, the test and fault
// hooks, and Windows paths taken apart. The system calls are in Unix/ and
// Windows/ beside this file.
#include "System.SysUtils.Files.h"

#include <algorithm>

#include "System.SysUtils.Files.Internal.h"
#include "System.SysUtils.Paths.h"

namespace FileLayer {

String& MachineRoot() {
  static String Root;
  return Root;
}

TFileFaultHook& FileFaultHook() {
  static TFileFaultHook Hook;
  return Hook;
}

int InjectedFault(const String& FileName, bool ForWrite) {
  return FileFaultHook() ? FileFaultHook()(FileName, ForWrite) : 0;
}

std::atomic<int>& FailNextRenames() {
  static std::atomic<int> Count{0};
  return Count;
}

String DriveDirectory(char Drive) {
  if (Drive == 'z') return HostFileSystemRoot;
  const String& Root = MachineRoot();
  if (Root.empty()) return "";
  return JoinHost(Root, "drive_" + String(1, Drive));
}

String JoinHost(const String& Dir, const String& Name) {
  return Dir.back() == HostSeparator ? Dir + Name : Dir + HostSeparator + Name;
}

namespace {

bool IsDriveLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

bool IsAbsoluteDrivePath(const String& P) {
  return P.size() >= 3 && IsDriveLetter(P[0]) && P[1] == ':' && P[2] == '\\';
}

}  // namespace

std::optional<TWindowsPath> ParseWindowsPath(const String& WindowsPath) {
  // A NUL would silently cut the name short at the system call.
  if (WindowsPath.empty() || WindowsPath.find('\0') != String::npos) return std::nullopt;
  // The file functions of Windows take '/' as a separator too; treating it as an
  // ordinary character here would let "a/../.." walk the host's tree.
  String P = WindowsPath;
  std::replace(P.begin(), P.end(), '/', '\\');
  TWindowsPath Result;
  if (P.rfind("\\\\?\\", 0) == 0 || P.rfind("\\\\.\\", 0) == 0) {
    Result.HostForm = P[2] == '?';
    P.erase(0, 4);
  }
  if (P.size() == 2 && IsDriveLetter(P[0]) && P[1] == ':') P += '\\';
  if (!IsAbsoluteDrivePath(P)) {
    P = ExpandFileName(P);
    std::replace(P.begin(), P.end(), '/', '\\');
    if (!IsAbsoluteDrivePath(P)) return std::nullopt;  // UNC shares are not mapped
  }
  if (Result.HostForm && !IsAbsoluteDrivePath(P)) Result.HostForm = false;
  if (Result.HostForm) Result.HostPath = P;
  Result.Drive = static_cast<char>(P[0] | 0x20);
  size_t Start = 3;
  while (Start <= P.size()) {
    size_t End = P.find('\\', Start);
    if (End == String::npos) End = P.size();
    String Part = P.substr(Start, End - Start);
    if (Part == "..") {
      if (!Result.Components.empty()) Result.Components.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Result.Components.push_back(std::move(Part));
    }
    Start = End + 1;
  }
  return Result;
}

}  // namespace FileLayer

String GetMachineRoot() { return FileLayer::MachineRoot(); }

bool SameFile(const String& A, const String& B) {
  TFileIdentity IA, IB;
  return GetFileIdentity(A, IA) && GetFileIdentity(B, IB) && IA == IB;
}

void SetFailNextAtomicRenames(int Count) { FileLayer::FailNextRenames() = Count; }

void SetFileFaultHook(TFileFaultHook Hook) { FileLayer::FileFaultHook() = std::move(Hook); }
