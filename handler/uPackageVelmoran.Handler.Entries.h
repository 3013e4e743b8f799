#pragma once
// A package entry of a project's settings, from the line the user typed to
// the IDE's packages it designates. Resolution needs only the context below
// and the IDE process's environment: nothing is loaded, and nothing asks the
// IDE, so a dry run can resolve a project's entries as a switch would.
//
// Resolution, in this order:
//   1. "$(LIBSUFFIX)" (any case) becomes the library suffix;
//   2. every "$(NAME)" becomes the environment variable NAME (unset: nothing),
//      rescanned from the start, so a value's own macros expand too; more than
//      32 levels deep, or longer than 32,767 characters, raises;
//   3. "%LIBSUFFIX%" (any case) becomes the library suffix;
//   4. a leading "+" is dropped and the rest taken as it stands;
//   5. else a relative name is joined to the current default path, and a
//      full name takes the form Windows gives it (ExpandFileName), since
//      that is how the IDE lists it;
//   6. a full name in the IDE's own bin folder becomes its bare file name.
// With suffix 150, bin folder C:\BDS\bin, default path C:\Work\A:
//   "$(BDSBIN)\dclfoo%LIBSUFFIX%.bpl" (BDSBIN=C:\BDS\bin) => bare "dclfoo150.bpl"
//   "+dcl*"                                               => bare wildcard "dcl*"
//   "..\Bpl\x.bpl"                                        => whole "C:\Work\Bpl\x.bpl"
//   "D:/Lib/./x.bpl"                                      => whole "D:\Lib\x.bpl"
//   "Pkg\dcl[a-c]*.bpl"       => whole wildcard, prefix "C:\Work\A\Pkg\dcl"
//
// Matching: a wildcard entry (one of "*?[" in its name) is a file mask
// against the packages' file names: whole names when it has a directory,
// else the file-name parts; IDE packages (the excluded-from-wildcards flag)
// are never matched by one. Any other entry designates the package whose
// file name (whole entry) or short file name (bare entry) it equals, without
// regard to case.
//   MatchesEntry(wildcard "dcl*", "C:\Lib\DCLX.bpl")           => true
//   MatchesEntry(wildcard "C:\Lib\*", "C:\Lib\Sub\x.bpl")      => true  ('*' crosses '\')
//   MatchesEntry(wildcard "C:\Lib\*", "D:\Lib\x.bpl")          => false
//   NamesPackage(bare "dclx.bpl", "C:\Lib\DCLX.bpl", "DCLX.bpl") => true
// A malformed mask ("dcl[") raises EMaskException when matched or checked.
#include <vector>

#include "System.Classes.h"

// Defined in the unit, not inline in this header: an inline variable is a
// unique symbol of the module, which keeps the IDE from ever unloading it.
// The characters that make an entry a wildcard: "*?[".
extern const char* const WildcardChars;
// How the project directory is written in a stored default path.
extern const char* const ProjectDirMacro;

// Everything an entry resolves against besides the environment.
struct TEntryContext {
  String LibSuffix;    // "150": from the IDE's rtl package
  String BinDir;       // the IDE's own package folder, as $(BDSBIN) gives it
  String DefaultPath;  // as stored: "" or with "$(PROJECTDIR)"
  String ProjectDir;   // the project file's folder
};

struct TPackageEntry {
  String Line;  // as the settings hold it
  String Name;  // as resolved
  bool Wildcard = false;
  // Has a directory: matched against, and loaded by, the whole file name.
  // Else bare: by the short file name, and found by the IDE along its paths.
  bool WholeName = false;
  // The text up to the first wildcard character, in the part of the name
  // matched (a bare entry's whole name has no directory): every name the mask
  // matches starts with it in some letter case. It stops at the first
  // non-ASCII byte too, where mask and text comparison might disagree on
  // malformed UTF-8.
  String Prefix;
  // Written with a leading "+": taken as it stood.
  bool AsWritten = false;
  // The name is in double quotes, which no file name holds: the user quoted a
  // path with blanks, and nothing will ever match or load it.
  bool Quoted = false;
  // Macros of the line whose variable was not set; each expanded to nothing.
  std::vector<String> UndefinedMacros;

  bool operator==(const TPackageEntry&) const = default;
};

// True when at least one character of AChars occurs in AText.
//   ContainsAnyChar("dcl*.bpl", "*?[") => true ;  ContainsAnyChar("dcl.bpl", "*?[") => false
bool ContainsAnyChar(const String& AText, const String& AChars);
// As !ExtractFilePath(AName).empty(), without building the path: a directory
// part ends at the last '\' or ':'.
bool HasDirectory(const String& AName);

// The default path with the project directory put in:
//   ("", "C:\Work\A") or ("$(PROJECTDIR)", "C:\Work\A") => "C:\Work\A"
//   ("$(projectdir)\Bpl", "C:\Work\A")                 => "C:\Work\A\Bpl"
String CurrentDefaultPath(const String& AStored, const String& AProjectDir);
// Step 2 alone. AUndefined, when given, gets the names of unset variables.
//   "$(BDSBIN)\x" (BDSBIN=C:\BDS\bin) => "C:\BDS\bin\x" ;  "D:\Odd$(x" => "D:\Odd$(x"
String ExpandMacros(const String& AValue, std::vector<String>* AUndefined = nullptr);
TPackageEntry ResolveEntry(const String& ALine, const TEntryContext& AContext);
// One entry a line, in order, empty lines and repeats included.
std::vector<TPackageEntry> ResolveEntries(const TStrings& ALines, const TEntryContext& AContext);
// An entry for a name already resolved (a stored list read back).
TPackageEntry EntryOfName(const String& AName);
// Comma text read back (quotes honoured), one entry a name.
std::vector<TPackageEntry> EntriesOfCommaText(const String& ACommaText);

// The resolved names, as the handler's stored fields and the dialog read
// them: comma text, and a list.
String CommaTextOf(const std::vector<TPackageEntry>& AEntries);
void AppendNames(const std::vector<TPackageEntry>& AEntries, TStrings& AList);

// A wildcard entry against a package's file name (as the IDE lists it,
// without quotes). Does not look at the excluded-from-wildcards flag.
bool MatchesEntry(const TPackageEntry& AEntry, const String& AFileName);
// An entry that is no wildcard against a package's names.
bool NamesPackage(const TPackageEntry& AEntry, const String& AFileName,
                  const String& AShortFileName);
// A whole name with a file there: a load of anything else by that name finds
// nothing, so only then is its folder worth a place on PATH. A bare name is
// the IDE's to look for along its own paths.
//   "C:\Lib\dclx.bpl" (there) => true ;  "C:\Lib\none.bpl", "\Bpl", "dclx.bpl" => false
bool NamesExistingFile(const String& AName);
// Raises EMaskException when a wildcard entry's mask is malformed, so that
// an entry fails as soon as it is used, whether or not a name gets as far
// as being matched against it.
void CheckMask(const TPackageEntry& AEntry);
