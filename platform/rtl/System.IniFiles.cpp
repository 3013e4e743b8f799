#include "System.IniFiles.h"

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"

namespace {

// Splits at CR LF, LF alone or CR alone; a break at the very end opens no line.
template <class F>
void ForEachLine(const String& Text, F&& Visit) {
  size_t Start = 0;
  const size_t N = Text.size();
  while (Start < N) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == String::npos) End = N;
    Visit(Text.substr(Start, End - Start));
    if (End < N && Text[End] == '\r' && End + 1 < N && Text[End + 1] == '\n') ++End;
    Start = End + 1;
  }
}

}  // namespace

TMemIniFile::TMemIniFile() = default;

TMemIniFile::TMemIniFile(const String& FileName) : FFileName(FileName) {
  TBytes Data;
  if (TryReadAllBytes(FileName, Data)) SetText(DecodeText(Data));
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::SetText(const String& Text) {
  FSections.clear();
  TSection* Current = nullptr;
  ForEachLine(Text, [&](const String& Raw) {
    const String Line = Trim(Raw);
    if (Line.empty() || Line[0] == ';') return;
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      FSections.push_back({Trim(Line.substr(1, Line.size() - 2)), {}});
      Current = &FSections.back();
      return;
    }
    if (!Current) return;
    const size_t Eq = Line.find('=');
    if (Eq == String::npos) {
      Current->Lines.push_back(Line);
    } else {
      Current->Lines.push_back(Trim(Line.substr(0, Eq)) + "=" + Trim(Line.substr(Eq + 1)));
    }
  });
}

// A hand-edited file may repeat a section or a key. Lookups take the first
// occurrence, so a later copy never silently overrides what the user sees at
// the top of the file; the writer never repeats either.
const TMemIniFile::TSection* TMemIniFile::FindSection(const String& Section) const {
  for (const TSection& S : FSections) {
    if (SameText(S.Name, Section)) return &S;
  }
  return nullptr;
}

bool TMemIniFile::SectionExists(const String& Section) const {
  return FindSection(Section) != nullptr;
}

String TMemIniFile::ReadString(const String& Section, const String& Ident,
                               const String& Default) const {
  const TSection* S = FindSection(Section);
  if (!S) return Default;
  for (const String& Line : S->Lines) {
    const size_t Eq = Line.find('=');
    if (Eq != String::npos && SameText(Line.substr(0, Eq), Ident)) return Line.substr(Eq + 1);
  }
  return Default;
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings& Strings) const {
  Strings.BeginUpdate();
  try {
    Strings.Clear();
    if (const TSection* S = FindSection(Section)) {
      for (const String& Line : S->Lines) Strings.Add(Line);
    }
  } catch (...) {
    Strings.EndUpdate();
    throw;
  }
  Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStrings& Strings) const {
  Strings.Clear();
  for (const TSection& S : FSections) {
    if (Strings.IndexOf(S.Name) < 0) Strings.Add(S.Name);
  }
}
