#pragma once
// Windows path rules on any host: '\' separates, ':' ends a drive. '/' is an
// ordinary character to the splitting functions, as it is to the platform's,
// but ExpandFileName reads it as '\', as GetFullPathNameW does. The add-in and
// the stand-in IDE only ever see such paths; the file layer
// (System.SysUtils.Files.h) maps them onto the host's files.
#include <string>

using String = std::string;

//   ExtractFilePath("C:\\Work\\App.dproj") => "C:\\Work\\"   ("App.dproj" => "")
String ExtractFilePath(const String& FileName);
//   ExtractFileDir("C:\\Work\\App.dproj") => "C:\\Work" ; ExtractFileDir("C:\\App") => "C:\\"
String ExtractFileDir(const String& FileName);
//   ExtractFileName("C:\\Work\\App.dproj") => "App.dproj" ; ("C:App") => "App"
String ExtractFileName(const String& FileName);
//   ExtractFileExt("C:\\Work.old\\App") => "" ; ("App.Main.dproj") => ".dproj"
String ExtractFileExt(const String& FileName);
// Replaces the extension (from the last '.' after the last '\' or ':'), or appends.
//   ChangeFileExt("C:\\Work\\App.Main.dproj", ".velmrn") => "C:\\Work\\App.Main.velmrn"
//   ChangeFileExt("C:\\Work.old\\App", ".velmrn") => "C:\\Work.old\\App.velmrn"
String ChangeFileExt(const String& FileName, const String& Extension);
//   IncludeTrailingPathDelimiter("C:\\Work") => "C:\\Work\\"
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
// Not relative: "C:\\x", "C:x" (it names a drive), "\\x" (rooted), "\\\\server\\share", "".
// Relative: "x", "..\\x", "Bpl\\x.bpl".
bool IsRelativePath(const String& Path);
// Full path, normalised as GetFullPathNameW does by Microsoft's documented
// rules: '/' separates like '\\'; a relative path is taken against the current
// directory, a rooted one on the current drive, a drive-relative one against
// that drive's current directory (the stand-in keeps one current directory:
// another drive's is its root); "." and ".." are resolved, never climbing
// above the root (a drive, or \\\\server\\share); repeated separators
// collapse; a trailing separator stays. A segment that a separator follows
// loses one trailing period unless it is all periods ("..." is a name); the
// last segment, with no separator after it, loses all trailing periods and
// blanks. Device names (nul, aux.bpl) stay file names.
//   ExpandFileName("C:\\Work\\Proj\\..\\Bpl\\x.bpl") => "C:\\Work\\Bpl\\x.bpl"
//   ExpandFileName("../Bpl/x.bpl") with current dir C:\\Work\\Proj => "C:\\Work\\Bpl\\x.bpl"
//   ExpandFileName("x.bpl") with current dir C:\\Work => "C:\\Work\\x.bpl"
//   ExpandFileName("\\x.bpl") with current dir D:\\Work => "D:\\x.bpl"
//   ExpandFileName("C:") with current dir C:\\Work => "C:\\Work"
//   ExpandFileName("//srv/share") => "\\\\srv\\share"
//   ExpandFileName("C:\\a\\b. \\x.bpl. ") => "C:\\a\\b. \\x.bpl"
//   ExpandFileName("C:\\..\\x") => "C:\\x" ; ExpandFileName("") => ""
String ExpandFileName(const String& FileName);

// The process's current directory, held as a Windows path (the host sets it); it
// starts as C:\\ and is kept full, without a trailing separator except at a root.
String GetCurrentDir();
void SetCurrentDir(const String& Dir);
