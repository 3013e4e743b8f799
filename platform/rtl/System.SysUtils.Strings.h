#pragma once
// Strings of the runtime: UTF-8 std::string. "Without regard to case" is always
// one comparison: every code point mapped to upper case by Windows' own simple
// mapping (System.SysUtils.CaseTable.h), the way Windows compares file,
// registry and variable names. Byte-wise strcasecmp/tolower is never right
// here (é vs É, Σ), and neither is Unicode's full mapping: Windows keeps
// U+0131 (ı) and U+017F (ſ) apart from I and S.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using String = std::string;

// Upper-cases every code point with Windows' simple (1:1) mapping.
//   UpperCase("dclAcme150.bpl") => "DCLACME150.BPL";  UpperCase("é") => "É"
//   UpperCase("ı") => "ı" ; UpperCase("ς") => "ς"
String UpperCase(const String& S);
String LowerCase(const String& S);

// Case-insensitive equality and ordering under the one comparison above. They
// take views, so a literal or a part of a name is compared without a copy.
bool SameText(std::string_view A, std::string_view B);
int CompareText(std::string_view A, std::string_view B);  // <0, 0, >0
bool StartsText(std::string_view ASubText, std::string_view AText);
bool EndsText(std::string_view ASubText, std::string_view AText);
bool ContainsText(std::string_view AText, std::string_view ASubText);

// Byte offset of the first case-insensitive occurrence of ASubText in AText at or
// after byte offset AFrom; String::npos when there is none.
//   PosText("PROJ", "c:\\proj\\x", 0) => 3
size_t PosText(std::string_view ASubText, std::string_view AText, size_t AFrom = 0);

enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;
// Replaces the first (or, with rfReplaceAll, every) occurrence; matching is exact
// unless rfIgnoreCase. Replaced text is not searched again.
//   StringReplace("a$(X)b$(x)", "$(X)", "1", rfReplaceAll | rfIgnoreCase) => "a1b1"
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags);

// Trim characters whose codes are 0 to 32 (blanks and control characters).
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);

// Removes enclosing double quotes: a text that starts and ends with '"' loses them
// and each doubled quote inside stands for one; any other text is returned as is.
//   AnsiDequotedStr("\"C:\\My Bpl\\x.bpl\"") => "C:\\My Bpl\\x.bpl";  "x" => "x"
String AnsiDequotedStr(const String& S, char AQuote = '"');
// Encloses in quotes, doubling inner quotes.
String AnsiQuotedStr(const String& S, char AQuote = '"');

String IntToStr(long long Value);
// printf-style formatting for the few messages that need numbers.
String Format(const char* AFormat, ...) __attribute__((format(printf, 1, 2)));

// Splits at every occurrence of ADelimiter (no quoting); "" gives one empty piece.
std::vector<String> SplitString(const String& S, char ADelimiter);

// UTF-8 <-> code points. Invalid UTF-8 decodes to U+FFFD per bad byte.
std::u32string Utf8ToUtf32(const String& S);
String Utf32ToUtf8(const std::u32string& S);
