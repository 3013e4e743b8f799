#pragma once
// The INI text of the IDE's own files (ide.ini, package descriptions), read
// strictly: unlike a project's settings file, a line the IDE cannot make sense
// of is an installation fault the user must see, with the file and line.
#include <functional>
#include <vector>

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Exceptions.h"

// The text of one of the IDE's own files (ide.ini, package descriptions,
// groups, scripts). They are written on Linux, so they are UTF-8 whatever the
// ANSI code page; a UTF-8 byte-order mark is dropped and a UTF-16 one is
// honoured, as Notepad saves "Unicode". A line that is not UTF-8 raises
// EParserError("FILE(LINE): ...") rather than turning into other letters.
//   "CurrentDir=C:\Users\J\xC3\xB6rg" => the same text
//   "Name=Pr\xFC" (Latin-1) => EParserError("FILE(1): ... (byte 8 is 0xFC) ...")
String DecodeIDEText(const TBytes& Data, const String& FileNameForMessages);

// Line as a message may quote it: control characters as \xNN, long lines cut.
String QuotedLine(const String& Line);

// Each line of the IDE's own text files, trimmed and numbered from 1, without a
// leading byte-order mark (decoding keeps it as U+FEFF), blank lines and lines
// starting with ';' or '#'.
void ForEachTextLine(const String& Text,
                     const std::function<void(const String& Line, int LineNo)>& Visit);

struct TIniEntry {
  String Name;
  String Value;
  int Line = 0;
};

struct TIniSection {
  String Name;
  int Line = 0;
  std::vector<TIniEntry> Entries;
};

class TIniText {
 public:
  // Blank lines and lines starting with ';' or '#' are skipped; "[name]" opens a
  // section; every other line must be "name=value" inside a section. Anything
  // else raises EParserError("FILE(LINE): what is wrong").
  static TIniText Parse(const String& Text, const String& FileNameForMessages);

  const TIniSection* FindSection(const String& Name) const;  // without regard to case
  // The first entry of that name in the section, or nullptr.
  const TIniEntry* Find(const String& Section, const String& Name) const;
  String Value(const String& Section, const String& Name, const String& Default) const;
  const std::vector<TIniSection>& Sections() const { return FSections; }
  const String& FileName() const { return FFileName; }
  // EParserError("FILE(LINE): Message"), for callers that check values.
  [[noreturn]] void Fail(int Line, const String& Message) const;

 private:
  String FFileName;
  std::vector<TIniSection> FSections;
};
