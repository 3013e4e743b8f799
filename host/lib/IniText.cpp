#include "IniText.h"

#include "System.SysUtils.Strings.h"

void ForEachTextLine(const String& Text,
                     const std::function<void(const String& Line, int LineNo)>& Visit) {
  size_t Pos = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int LineNo = 0;
  while (Pos <= Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == String::npos) End = Text.size();
    const String Line = Trim(Text.substr(Pos, End - Pos));
    Pos = End + 1;
    ++LineNo;
    if (Line.empty() || Line[0] == ';' || Line[0] == '#') continue;
    Visit(Line, LineNo);
  }
}

TIniText TIniText::Parse(const String& Text, const String& FileNameForMessages) {
  TIniText Result;
  Result.FFileName = FileNameForMessages;
  ForEachTextLine(Text, [&](const String& Line, int LineNo) {
    if (Line[0] == '[') {
      if (Line.back() != ']' || Line.size() < 3)
        Result.Fail(LineNo, "malformed section header '" + Line + "'");
      Result.FSections.push_back({Trim(Line.substr(1, Line.size() - 2)), LineNo, {}});
      return;
    }
    size_t Eq = Line.find('=');
    if (Eq == String::npos || Eq == 0)
      Result.Fail(LineNo, "expected NAME=VALUE, got '" + Line + "'");
    if (Result.FSections.empty()) Result.Fail(LineNo, "'" + Line + "' stands before any [section]");
    Result.FSections.back().Entries.push_back(
        {Trim(Line.substr(0, Eq)), Trim(Line.substr(Eq + 1)), LineNo});
  });
  return Result;
}

const TIniSection* TIniText::FindSection(const String& Name) const {
  for (const TIniSection& S : FSections)
    if (SameText(S.Name, Name)) return &S;
  return nullptr;
}

const TIniEntry* TIniText::Find(const String& Section, const String& Name) const {
  const TIniSection* S = FindSection(Section);
  if (!S) return nullptr;
  for (const TIniEntry& E : S->Entries)
    if (SameText(E.Name, Name)) return &E;
  return nullptr;
}

String TIniText::Value(const String& Section, const String& Name, const String& Default) const {
  const TIniEntry* E = Find(Section, Name);
  return E ? E->Value : Default;
}

void TIniText::Fail(int Line, const String& Message) const {
  throw EParserError(FFileName + "(" + IntToStr(Line) + "): " + Message);
}
