/*
 * Turns the raw bytes of a text file into INI sections in three steps: DecodeIDEText checks the
 * bytes and yields the text, ForEachTextLine hands over its trimmed, numbered lines, and
 * TIniText::Parse sorts them into sections and entries. Parsing stops at the first line it cannot
 * use, by throwing. The finished TIniText is searched from the front, so the first of several
 * equal names wins.
 */
#include "IniText.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"

namespace {

// The length of the well-formed UTF-8 sequence at P (shortest form, no
// surrogates, at most U+10FFFF), or 0.
size_t Utf8SequenceLength(const uint8_t* P, size_t Left) {
  const uint8_t B = P[0];
  if (B < 0x80) return 1;
  size_t Length = 0;
  // The lead byte fixes the length and narrows the range of the second byte; later bytes take the
  // full 80..BF. So E0 80 80, a longer spelling of zero, fails because Low is A0, and ED A0 80, a
  // surrogate, fails because High is 9F.
  uint8_t Low = 0x80;
  uint8_t High = 0xBF;
  if (B >= 0xC2 && B <= 0xDF) {
    Length = 2;
  } else if (B >= 0xE0 && B <= 0xEF) {
    Length = 3;
    if (B == 0xE0) Low = 0xA0;
    if (B == 0xED) High = 0x9F;
  } else if (B >= 0xF0 && B <= 0xF4) {
    Length = 4;
    if (B == 0xF0) Low = 0x90;
    if (B == 0xF4) High = 0x8F;
  } else {
    return 0;
  }
  // The length test must come first: it keeps P[1] and the loop inside the data when a sequence is
  // cut off at the end.
  if (Left < Length || P[1] < Low || P[1] > High) return 0;
  for (size_t I = 2; I < Length; ++I)
    if (P[I] < 0x80 || P[I] > 0xBF) return 0;
  return Length;
}

String Hex(uint8_t B) {
  const char* Digits = "0123456789ABCDEF";
  return String("0x") + Digits[B >> 4] + Digits[B & 15];
}

}  // namespace

String DecodeIDEText(const TBytes& Data, const String& FileNameForMessages) {
  size_t Bom = 0;
  const TTextEncoding Encoding = DetectBom(Data, Bom);
  if (Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE)
    return DecodeAs(Data, Bom, Encoding);
  int LineNo = 1;
  size_t LineStart = Bom;
  for (size_t Pos = Bom; Pos < Data.size();) {
    if (Data[Pos] == '\n') {
      ++LineNo;
      LineStart = ++Pos;
      continue;
    }
    const size_t Length = Utf8SequenceLength(&Data[Pos], Data.size() - Pos);
    if (Length == 0)
      throw EParserError(FileNameForMessages + "(" + IntToStr(LineNo) +
                         "): the line is not UTF-8 text (byte " +
                         IntToStr(int(Pos - LineStart + 1)) + " is " + Hex(Data[Pos]) +
                         "); save the file as UTF-8");
    Pos += Length;
  }
  return String(Data.begin() + static_cast<std::ptrdiff_t>(Bom), Data.end());
}

String QuotedLine(const String& Line) {
  constexpr size_t Longest = 80;
  // A cut inside a UTF-8 sequence backs up to its lead byte, so the quoted part ends on a whole
  // character: if bytes 79 and 80 form one letter, Cut goes from 80 to 79.
  size_t Cut = std::min(Line.size(), Longest);
  while (Cut < Line.size() && Cut > 0 && (static_cast<uint8_t>(Line[Cut]) & 0xC0) == 0x80) --Cut;
  String Result;
  for (size_t I = 0; I < Cut; ++I) {
    const auto C = static_cast<uint8_t>(Line[I]);
    Result += C < 0x20 || C == 0x7F ? "\\x" + Hex(C).substr(2) : String(1, Line[I]);
  }
  if (Cut < Line.size()) Result += "...";
  return "'" + Result + "'";
}

void ForEachTextLine(const String& Text,
                     const std::function<void(const String& Line, int LineNo)>& Visit) {
  size_t Pos = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int LineNo = 0;
  while (Pos <= Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == String::npos) End = Text.size();
    const String Line = Trim(Text.substr(Pos, End - Pos));
    Pos = End + 1;
    // Counted before the skip, so blank and comment lines keep later numbers true to the file.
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
        Result.Fail(LineNo, "malformed section header " + QuotedLine(Line));
      Result.FSections.push_back({Trim(Line.substr(1, Line.size() - 2)), LineNo, {}});
      return;
    }
    // The first '=' splits, so A=B=C is the name A with the value B=C.
    size_t Eq = Line.find('=');
    if (Eq == String::npos || Eq == 0)
      Result.Fail(LineNo, "expected NAME=VALUE, got " + QuotedLine(Line));
    if (Result.FSections.empty())
      Result.Fail(LineNo, QuotedLine(Line) + " stands before any [section]");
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
