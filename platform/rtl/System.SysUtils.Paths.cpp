#include "System.SysUtils.Paths.h"

#include <mutex>
#include <vector>

namespace {

constexpr char PathDelim = '\\';
constexpr char DriveDelim = ':';

bool IsDelimiter(char C) { return C == PathDelim || C == DriveDelim; }
bool IsDriveLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool HasDrive(const String& S) {
  return S.size() >= 2 && IsDriveLetter(S[0]) && S[1] == DriveDelim;
}
bool IsUnc(const String& S) { return S.size() >= 2 && S[0] == PathDelim && S[1] == PathDelim; }

// Position of the last '\' or ':', npos when there is none.
size_t LastPathDelimiter(const String& S) { return S.find_last_of("\\:"); }

// The current directory lives in the runtime library, once per process, like the
// IDE process's own. It starts at the root of C:, where the stand-in's machine
// puts the user's files.
struct TCurrentDir {
  std::mutex Lock;
  String Dir = "C:\\";
};

TCurrentDir& CurrentDir() {
  static TCurrentDir Instance;
  return Instance;
}

// Splits a full path into its root ("C:" or "\\server\share") and the rest, which
// then starts at the separator after the root (or is empty).
void SplitRoot(const String& Full, String& Root, String& Rest) {
  size_t End = 2;
  if (IsUnc(Full)) {
    const size_t ServerEnd = Full.find(PathDelim, 2);
    End = ServerEnd == String::npos ? Full.size() : Full.find(PathDelim, ServerEnd + 1);
    if (End == String::npos) End = Full.size();
  }
  Root = Full.substr(0, End);
  Rest = Full.substr(End);
}

// Resolves "." and ".." and collapses repeated separators. ".." at the root stays
// at the root, as Windows does it.
String Normalise(const String& Root, const String& Rest) {
  std::vector<String> Parts;
  size_t Start = 0;
  String Last;
  while (Start <= Rest.size()) {
    size_t End = Rest.find(PathDelim, Start);
    if (End == String::npos) End = Rest.size();
    Last = Rest.substr(Start, End - Start);
    if (Last == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Last.empty() && Last != ".") {
      Parts.push_back(Last);
    }
    Start = End + 1;
  }
  String Result = Root;
  for (const String& Part : Parts) Result += PathDelim + Part;
  // A trailing separator is kept, so "C:\Work\" stays a directory name; a
  // trailing "." or ".." names the directory itself, without one.
  // A bare UNC prefix ("\\server\") may end in one already.
  const bool EndsInDelim = !Result.empty() && Result.back() == PathDelim;
  if ((Parts.empty() && !EndsInDelim) || (!Parts.empty() && Rest.back() == PathDelim)) {
    Result += PathDelim;
  }
  return Result;
}

}  // namespace

String ExtractFilePath(const String& FileName) {
  const size_t At = LastPathDelimiter(FileName);
  return At == String::npos ? String() : FileName.substr(0, At + 1);
}

String ExtractFileDir(const String& FileName) {
  const size_t At = LastPathDelimiter(FileName);
  if (At == String::npos) return String();
  // The separator right after a drive or after another separator belongs to the
  // root ("C:\", "\"), so it stays; any other one is dropped.
  if (At > 0 && FileName[At] == PathDelim && !IsDelimiter(FileName[At - 1])) {
    return FileName.substr(0, At);
  }
  return FileName.substr(0, At + 1);
}

String ExtractFileName(const String& FileName) {
  const size_t At = LastPathDelimiter(FileName);
  return At == String::npos ? FileName : FileName.substr(At + 1);
}

String ExtractFileExt(const String& FileName) {
  const size_t At = FileName.find_last_of(".\\:");
  if (At == String::npos || FileName[At] != '.') return String();
  return FileName.substr(At);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  const size_t At = FileName.find_last_of(".\\:");
  if (At == String::npos || FileName[At] != '.') return FileName + Extension;
  return FileName.substr(0, At) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
  if (!S.empty() && S.back() == PathDelim) return S;
  return S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
  if (!S.empty() && S.back() == PathDelim) return S.substr(0, S.size() - 1);
  return S;
}

bool IsRelativePath(const String& Path) {
  // An empty name is not a relative path: there is nothing to put in front of.
  // A drive-relative name ("C:x") counts as absolute, as the platform counts it.
  if (Path.empty()) return false;
  if (Path[0] == PathDelim) return false;
  return !(Path.size() >= 2 && Path[1] == DriveDelim);
}

String ExpandFileName(const String& FileName) {
  if (FileName.empty()) return String();
  String Full;
  if (IsUnc(FileName) || (HasDrive(FileName) && FileName.size() > 2 && FileName[2] == PathDelim)) {
    Full = FileName;
  } else {
    const String Current = GetCurrentDir();
    if (HasDrive(FileName)) {
      // Windows keeps one current directory per drive; the stand-in keeps one,
      // so another drive's relative name starts at that drive's root.
      const bool SameDrive = HasDrive(Current) && ((Current[0] | 0x20) == (FileName[0] | 0x20));
      Full =
          (SameDrive ? IncludeTrailingPathDelimiter(Current) : FileName.substr(0, 2) + PathDelim) +
          FileName.substr(2);
    } else if (FileName[0] == PathDelim) {
      String Root;
      String Rest;
      SplitRoot(Current, Root, Rest);
      Full = Root + FileName;
    } else {
      Full = IncludeTrailingPathDelimiter(Current) + FileName;
    }
  }
  String Root;
  String Rest;
  SplitRoot(Full, Root, Rest);
  return Normalise(Root, Rest);
}

String GetCurrentDir() {
  TCurrentDir& State = CurrentDir();
  std::lock_guard<std::mutex> Guard(State.Lock);
  return State.Dir;
}

void SetCurrentDir(const String& Dir) {
  String Full = ExpandFileName(Dir);
  if (Full.empty()) return;
  String Root;
  String Rest;
  SplitRoot(Full, Root, Rest);
  // The current directory is held as Windows gives it: no trailing separator,
  // except at a root.
  if (Rest.size() > 1) Full = ExcludeTrailingPathDelimiter(Full);
  TCurrentDir& State = CurrentDir();
  std::lock_guard<std::mutex> Guard(State.Lock);
  State.Dir = Full;
}
