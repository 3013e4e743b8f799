#include "System.SysUtils.Paths.h"

#include <mutex>
#include <vector>

#include "System.SysUtils.Strings.h"

namespace {

constexpr char PathDelim = '\\';
constexpr char DriveDelim = ':';

bool IsDelimiter(char C) { return C == PathDelim || C == DriveDelim; }
bool IsDriveLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool HasDrive(const String& S) {
  return S.size() >= 2 && IsDriveLetter(S[0]) && S[1] == DriveDelim;
}
bool IsUnc(const String& S) { return S.size() >= 2 && S[0] == PathDelim && S[1] == PathDelim; }

// Position of the last '\' or ':', npos when there is none. A plain backward
// scan: every package name of a long list goes through here, and a scan over
// a set of characters costs several times as much.
size_t LastPathDelimiter(const String& S) {
  for (size_t I = S.size(); I-- > 0;) {
    if (IsDelimiter(S[I])) return I;
  }
  return String::npos;
}

// Position of the '.' that starts the extension, npos when the last component
// has none.
size_t ExtensionStart(const String& S) {
  for (size_t I = S.size(); I-- > 0;) {
    if (S[I] == '.') return I;
    if (IsDelimiter(S[I])) return String::npos;
  }
  return String::npos;
}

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

bool AllPeriods(const String& Segment) { return Segment.find_first_not_of('.') == String::npos; }

// A segment that a separator follows loses one trailing period ("b.\" is "b\");
// one made of three or more periods is a name of its own and stays, as
// Microsoft documents it (Wine drops a period there too).
String TrimInnerSegment(const String& Segment) {
  if (Segment.size() > 1 && Segment.back() == '.' && !AllPeriods(Segment)) {
    return Segment.substr(0, Segment.size() - 1);
  }
  return Segment;
}

// The last segment, when no separator ends the path, loses every trailing
// period and blank ("x.bpl. " is "x.bpl"; "..." is nothing).
String TrimLastSegment(const String& Segment) {
  const size_t Keep = Segment.find_last_not_of(". ");
  return Keep == String::npos ? String() : Segment.substr(0, Keep + 1);
}

// Resolves "." and "..", collapses repeated separators and trims segments as
// GetFullPathNameW does. ".." at the root stays at the root. A trailing
// separator is kept, so "C:\Work\" stays a directory name; a trailing "." or
// ".." names the directory itself, without one. A root that is reached ends
// in a separator; a bare "\\server\share" does not get one.
String Normalise(const String& Root, const String& Rest) {
  std::vector<String> Parts = SplitString(Rest, PathDelim);
  const bool TrailingDelim = !Rest.empty() && Rest.back() == PathDelim;
  std::vector<String> Kept;
  bool EndsInSegment = false;
  for (size_t I = 0; I < Parts.size(); ++I) {
    const bool Last = I + 1 == Parts.size();
    String Part = Last ? TrimLastSegment(Parts[I]) : TrimInnerSegment(Parts[I]);
    EndsInSegment = false;
    if (Parts[I] == "..") {
      if (!Kept.empty()) Kept.pop_back();
    } else if (!Part.empty() && Parts[I] != ".") {
      Kept.push_back(Part);
      EndsInSegment = Last;
    }
  }
  String Result = Root;
  for (const String& Part : Kept) Result += PathDelim + Part;
  const bool TrimmedAway = !Parts.empty() && !Parts.back().empty() && Parts.back() != "." &&
                           Parts.back() != ".." && TrimLastSegment(Parts.back()).empty();
  const bool AtRoot = Kept.empty() && (!IsUnc(Root) || !Rest.empty());
  if (!EndsInSegment && (TrailingDelim || TrimmedAway || AtRoot) && Result.back() != PathDelim) {
    Result += PathDelim;
  }
  return Result;
}

// The path with every '/' read as '\', as Win32 reads it.
String WithBackslashes(String S) {
  for (char& C : S) {
    if (C == '/') C = PathDelim;
  }
  return S;
}

// The name made full, before normalisation: a relative name taken against the
// current directory, a rooted one on the current drive (or share).
String Absolute(const String& Name) {
  if (IsUnc(Name) || (HasDrive(Name) && Name.size() > 2 && Name[2] == PathDelim)) return Name;
  const String Current = GetCurrentDir();
  if (HasDrive(Name)) {
    // Windows keeps one current directory per drive; the stand-in keeps one,
    // so another drive's relative name starts at that drive's root, as on
    // Windows where no other directory of that drive was ever entered.
    const bool SameDrive = HasDrive(Current) && ((Current[0] | 0x20) == (Name[0] | 0x20));
    if (!SameDrive) return Name.substr(0, 2) + PathDelim + Name.substr(2);
    // "C:" alone is the current directory itself, without a separator added.
    return Name.size() == 2 ? Current : IncludeTrailingPathDelimiter(Current) + Name.substr(2);
  }
  if (Name[0] == PathDelim) {
    String Root;
    String Rest;
    SplitRoot(Current, Root, Rest);
    return Root + Name;
  }
  return IncludeTrailingPathDelimiter(Current) + Name;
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
  const size_t At = ExtensionStart(FileName);
  return At == String::npos ? String() : FileName.substr(At);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  const size_t At = ExtensionStart(FileName);
  if (At == String::npos) return FileName + Extension;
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
  String Root;
  String Rest;
  SplitRoot(Absolute(WithBackslashes(FileName)), Root, Rest);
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
