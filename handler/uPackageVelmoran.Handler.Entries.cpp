#include "uPackageVelmoran.Handler.Entries.h"

#include <cstring>

#include "System.Masks.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.h"

const char* const WildcardChars = "*?[";
const char* const ProjectDirMacro = "$(PROJECTDIR)";

namespace {

const char* const LibSuffixMacro = "$(LIBSUFFIX)";
const char* const LibSuffixPlaceholder = "%LIBSUFFIX%";

// An environment value that leads back to its own macro (A=$(A), or A=$(B) with
// B=$(A)) would otherwise be expanded forever and freeze the IDE. No sane
// installation nests macros anywhere near this deep.
constexpr size_t MaxMacroNesting = 32;
// Macros that each use the next one twice double the text at every level, so a
// few dozen of them ask for gigabytes without ever nesting deeply. No Windows
// environment value can be longer than this, so no sound expansion is either.
constexpr size_t MaxExpandedLength = 32767;

// "C:\..." or "C:/...", "\\server\..." or "//server/...".
bool IsFullName(const String& S) {
  const auto Separator = [](char C) { return C == '\\' || C == '/'; };
  if (S.size() >= 3 && S[1] == ':' && Separator(S[2])) return true;
  return S.size() >= 2 && Separator(S[0]) && Separator(S[1]);
}

String CombinePath(const String& ADirectory, const String& AName) {
  if (ADirectory.empty()) return AName;
  return IncludeTrailingPathDelimiter(ADirectory) + AName;
}

String LiteralPrefix(const String& AMask) {
  size_t End = 0;
  while (End < AMask.size() && static_cast<unsigned char>(AMask[End]) < 0x80 &&
         std::strchr(WildcardChars, AMask[End]) == nullptr) {
    ++End;
  }
  return AMask.substr(0, End);
}

String ResolvedName(const String& ALine, const TEntryContext& AContext,
                    std::vector<String>& AUndefined, bool& AAsWritten) {
  String Result =
      StringReplace(ALine, LibSuffixMacro, AContext.LibSuffix, rfReplaceAll | rfIgnoreCase);
  Result = ExpandMacros(Result, &AUndefined);
  Result =
      StringReplace(Result, LibSuffixPlaceholder, AContext.LibSuffix, rfReplaceAll | rfIgnoreCase);
  AAsWritten = !Result.empty() && Result[0] == '+';
  if (AAsWritten) return Result.substr(1);
  if (IsRelativePath(Result)) {
    return ExpandFileName(
        CombinePath(CurrentDefaultPath(AContext.DefaultPath, AContext.ProjectDir), Result));
  }
  // Windows opens C:/Bpl/x.bpl as C:\Bpl\x.bpl, and the IDE lists it so: a
  // full name is compared in its normal form, or a hand-written '/' would
  // leave a forbidden package loaded. A name rooted on no drive stays as
  // written: which drive it means is the IDE's to say.
  if (IsFullName(Result)) Result = ExpandFileName(Result);
  // The IDE's own packages are matched by their short file names.
  if (SameText(ExtractFileDir(Result), AContext.BinDir)) return ExtractFileName(Result);
  return Result;
}

}  // namespace

bool ContainsAnyChar(const String& AText, const String& AChars) {
  for (char C : AChars) {
    if (AText.find(C) != String::npos) return true;
  }
  return false;
}

bool HasDirectory(const String& AName) { return AName.find_first_of("\\:") != String::npos; }

String CurrentDefaultPath(const String& AStored, const String& AProjectDir) {
  const String Path = AStored.empty() ? String(ProjectDirMacro) : AStored;
  return StringReplace(Path, ProjectDirMacro, AProjectDir, rfIgnoreCase);
}

String ExpandMacros(const String& AValue, std::vector<String>* AUndefined) {
  String Result = AValue;
  // The text a substitution put in, as [start, end) with its nesting depth. The
  // scan always restarts at the beginning and everything before the macro it
  // finds is free of macros, so these spans nest like a stack.
  struct TSpan {
    size_t End;
    size_t Depth;
  };
  std::vector<TSpan> Spans;
  for (;;) {
    const size_t Start = Result.find("$(");
    if (Start == String::npos) break;
    const size_t Close = Result.find(')', Start);
    // An unclosed "$(" stays as written; no macro can follow it then.
    if (Close == String::npos) break;
    while (!Spans.empty() && Spans.back().End <= Start) Spans.pop_back();
    const size_t Depth = Spans.empty() ? 0 : Spans.back().Depth;
    const String Name = Result.substr(Start + 2, Close - Start - 2);
    if (Depth >= MaxMacroNesting) {
      throw Exception(Format("The environment macro $(%s) expands into itself", Name.c_str()));
    }
    const String Replacement = GetEnvironmentVariable(Name);
    if (AUndefined && !IsEnvironmentVariableSet(Name)) AUndefined->push_back(Name);
    const size_t MacroLength = Close + 1 - Start;
    if (Result.size() - MacroLength + Replacement.size() > MaxExpandedLength) {
      throw Exception(Format("The environment macro $(%s) expands to more than %d characters",
                             Name.c_str(), static_cast<int>(MaxExpandedLength)));
    }
    Result.replace(Start, MacroLength, Replacement);
    for (TSpan& Span : Spans) {
      // A span whose end fell inside the macro now ends with the replacement.
      Span.End = Span.End >= Start + MacroLength ? Span.End - MacroLength + Replacement.size()
                                                 : Start + Replacement.size();
    }
    Spans.push_back({Start + Replacement.size(), Depth + 1});
  }
  return Result;
}

TPackageEntry EntryOfName(const String& AName) {
  TPackageEntry Entry;
  Entry.Line = AName;
  Entry.Name = AName;
  Entry.Wildcard = ContainsAnyChar(AName, WildcardChars);
  Entry.WholeName = HasDirectory(AName);
  if (Entry.Wildcard) Entry.Prefix = LiteralPrefix(AName);
  Entry.Quoted = AName.size() >= 2 && AName.front() == '"' && AName.back() == '"';
  return Entry;
}

TPackageEntry ResolveEntry(const String& ALine, const TEntryContext& AContext) {
  std::vector<String> Undefined;
  bool AsWritten = false;
  TPackageEntry Entry = EntryOfName(ResolvedName(ALine, AContext, Undefined, AsWritten));
  Entry.Line = ALine;
  Entry.AsWritten = AsWritten;
  Entry.UndefinedMacros = std::move(Undefined);
  return Entry;
}

std::vector<TPackageEntry> ResolveEntries(const TStrings& ALines, const TEntryContext& AContext) {
  std::vector<TPackageEntry> Entries;
  Entries.reserve(ALines.GetCount());
  for (const String& Line : ALines) Entries.push_back(ResolveEntry(Line, AContext));
  return Entries;
}

std::vector<TPackageEntry> EntriesOfCommaText(const String& ACommaText) {
  TStringList Names;
  Names.SetCommaText(ACommaText);
  std::vector<TPackageEntry> Entries;
  Entries.reserve(Names.GetCount());
  for (const String& Name : Names) Entries.push_back(EntryOfName(Name));
  return Entries;
}

String CommaTextOf(const std::vector<TPackageEntry>& AEntries) {
  TStringList Names;
  AppendNames(AEntries, Names);
  return Names.GetCommaText();
}

void AppendNames(const std::vector<TPackageEntry>& AEntries, TStrings& AList) {
  for (const TPackageEntry& Entry : AEntries) AList.Add(Entry.Name);
}

bool MatchesEntry(const TPackageEntry& AEntry, const String& AFileName) {
  if (AEntry.WholeName) return MatchesMask(AFileName, AEntry.Name);
  return MatchesMask(ExtractFileName(AFileName), ExtractFileName(AEntry.Name));
}

bool NamesPackage(const TPackageEntry& AEntry, const String& AFileName,
                  const String& AShortFileName) {
  return SameText(AEntry.Name, AEntry.WholeName ? AFileName : AShortFileName);
}

bool NamesExistingFile(const String& AName) { return HasDirectory(AName) && FileExists(AName); }

void CheckMask(const TPackageEntry& AEntry) {
  if (AEntry.Wildcard) MatchesMask(String(), AEntry.Name);
}
