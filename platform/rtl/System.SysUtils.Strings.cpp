#include "System.SysUtils.Strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "System.SysUtils.CaseMap.h"
#include "System.SysUtils.CaseTable.h"

namespace {

// One step of UTF-8 decoding. A byte that does not start a well-formed sequence
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short) is
// one unit of its own with Valid false, so callers can keep the original bytes.
struct TCodeUnit {
  char32_t CodePoint;
  size_t Length;
  bool Valid;
};

TCodeUnit DecodeAt(std::string_view S, size_t I) {
  const auto Byte = [&](size_t K) { return static_cast<unsigned char>(S[K]); };
  const unsigned char B0 = Byte(I);
  if (B0 < 0x80) return {B0, 1, true};
  size_t Need;
  char32_t Cp;
  char32_t Min;
  if ((B0 & 0xE0) == 0xC0) {
    Need = 1, Cp = B0 & 0x1F, Min = 0x80;
  } else if ((B0 & 0xF0) == 0xE0) {
    Need = 2, Cp = B0 & 0x0F, Min = 0x800;
  } else if ((B0 & 0xF8) == 0xF0) {
    Need = 3, Cp = B0 & 0x07, Min = 0x10000;
  } else {
    return {0xFFFD, 1, false};
  }
  if (I + Need >= S.size()) return {0xFFFD, 1, false};  // cut short
  for (size_t K = 1; K <= Need; ++K) {
    const unsigned char B = Byte(I + K);
    if ((B & 0xC0) != 0x80) return {0xFFFD, 1, false};
    Cp = (Cp << 6) | (B & 0x3F);
  }
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return {0xFFFD, 1, false};
  return {Cp, Need + 1, true};
}

void AppendUtf8(String& Out, char32_t Cp) {
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

// Package, file and variable names are nearly always ASCII, whose upper case
// is a-z alone: such bytes are compared as they stand, without decoding and
// without a look-up in the table.
bool IsAscii(unsigned char C) { return C < 0x80; }
unsigned char AsciiUpper(unsigned char C) { return C >= 'a' && C <= 'z' ? C - ('a' - 'A') : C; }

// The key a unit is compared by without regard to case. A malformed byte keys
// above every code point and by its own value, so two different malformed
// strings never compare equal to each other.
char32_t FoldKey(const TCodeUnit& U, unsigned char RawByte) {
  return U.Valid ? UpperCaseOf(U.CodePoint) : 0x110000u + RawByte;
}

// Compares one unit of each text at I and J and steps past both; ASCII on
// both sides takes the short way. Gives the two keys.
void NextKeys(std::string_view A, size_t& I, std::string_view B, size_t& J, char32_t& KA,
              char32_t& KB) {
  const unsigned char CA = static_cast<unsigned char>(A[I]);
  const unsigned char CB = static_cast<unsigned char>(B[J]);
  if (IsAscii(CA) && IsAscii(CB)) {
    KA = AsciiUpper(CA);
    KB = AsciiUpper(CB);
    ++I;
    ++J;
    return;
  }
  const TCodeUnit UA = DecodeAt(A, I);
  const TCodeUnit UB = DecodeAt(B, J);
  KA = FoldKey(UA, CA);
  KB = FoldKey(UB, CB);
  I += UA.Length;
  J += UB.Length;
}

// Eight ASCII bytes upper-cased at once: a byte from 'a' to 'z' loses 0x20.
// Every byte must be below 0x80, so that no addition carries into the next.
uint64_t AsciiUpper8(uint64_t X) {
  constexpr uint64_t Ones = 0x0101010101010101ull;
  const uint64_t AtLeastA = X + Ones * (0x80 - 'a');
  const uint64_t AboveZ = X + Ones * (0x80 - 'z' - 1);
  const uint64_t Lower = AtLeastA & ~AboveZ & (Ones * 0x80);
  return X - (Lower >> 2);
}

uint64_t Load8(const unsigned char* P) {
  uint64_t X;
  std::memcpy(&X, P, sizeof X);
  return X;
}

// Steps I and J over the run of ASCII bytes that agree without regard to case,
// stopping at the first that differs or is not ASCII; the whole of most
// package names, taken eight bytes at a time.
void SkipEqualAscii(std::string_view A, size_t& AI, std::string_view B, size_t& AJ) {
  const size_t Steps = std::min(A.size() - AI, B.size() - AJ);
  const unsigned char* PA = reinterpret_cast<const unsigned char*>(A.data()) + AI;
  const unsigned char* PB = reinterpret_cast<const unsigned char*>(B.data()) + AJ;
  size_t K = 0;
  for (; K + 8 <= Steps; K += 8) {
    const uint64_t XA = Load8(PA + K);
    const uint64_t XB = Load8(PB + K);
    if (((XA | XB) & 0x8080808080808080ull) != 0 || AsciiUpper8(XA) != AsciiUpper8(XB)) break;
  }
  for (; K < Steps; ++K) {
    const unsigned char CA = PA[K];
    const unsigned char CB = PB[K];
    if (!IsAscii(CA | CB) || AsciiUpper(CA) != AsciiUpper(CB)) break;
  }
  AI += K;
  AJ += K;
}

// Appends S from byte AFrom on, each code point mapped.
template <class TMap>
void MapCase(std::string_view S, size_t AFrom, String& Result, TMap Map) {
  for (size_t I = AFrom; I < S.size();) {
    const TCodeUnit U = DecodeAt(S, I);
    if (U.Valid) {
      AppendUtf8(Result, Map(U.CodePoint));
    } else {
      Result += S[I];  // malformed bytes pass through untouched
    }
    I += U.Length;
  }
}

// Length in bytes of the text of AText starting at AStart that equals ASub
// without regard to case, or npos when it does not start there.
size_t MatchAt(std::string_view ASub, std::string_view AText, size_t AStart) {
  size_t I = 0;
  size_t J = AStart;
  for (;;) {
    SkipEqualAscii(ASub, I, AText, J);
    if (I >= ASub.size()) break;
    if (J >= AText.size()) return String::npos;
    char32_t KA;
    char32_t KB;
    NextKeys(ASub, I, AText, J, KA, KB);
    if (KA != KB) return String::npos;
  }
  return J - AStart;
}

// First case-insensitive occurrence at or after AFrom: its byte offset and the
// byte length it has in AText (which may differ from ASub's length).
size_t FindText(std::string_view ASub, std::string_view AText, size_t AFrom, size_t& ALength) {
  if (ASub.empty()) return String::npos;
  for (size_t Start = AFrom; Start < AText.size();) {
    const size_t Len = MatchAt(ASub, AText, Start);
    if (Len != String::npos) {
      ALength = Len;
      return Start;
    }
    Start += DecodeAt(AText, Start).Length;
  }
  return String::npos;
}

bool IsTrimmed(char C) { return static_cast<unsigned char>(C) <= 32; }

}  // namespace

String UpperCase(const String& S) {
  String Result(S);
  size_t I = 0;
  for (; I < Result.size() && IsAscii(static_cast<unsigned char>(Result[I])); ++I) {
    Result[I] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(Result[I])));
  }
  if (I == Result.size()) return Result;
  Result.resize(I);
  MapCase(S, I, Result, UpperCaseOf);
  return Result;
}

// Lower case is only ever shown, never compared, so the system's mapping serves.
String LowerCase(const String& S) {
  String Result;
  Result.reserve(S.size());
  MapCase(S, 0, Result, SystemLower);
  return Result;
}

int CompareText(std::string_view A, std::string_view B) {
  size_t I = 0;
  size_t J = 0;
  for (;;) {
    SkipEqualAscii(A, I, B, J);
    if (I >= A.size() || J >= B.size()) break;
    char32_t KA;
    char32_t KB;
    NextKeys(A, I, B, J, KA, KB);
    if (KA != KB) return KA < KB ? -1 : 1;
  }
  if (I < A.size()) return 1;
  if (J < B.size()) return -1;
  return 0;
}

bool SameText(std::string_view A, std::string_view B) { return CompareText(A, B) == 0; }

bool StartsText(std::string_view ASubText, std::string_view AText) {
  return ASubText.empty() || MatchAt(ASubText, AText, 0) != String::npos;
}

bool EndsText(std::string_view ASubText, std::string_view AText) {
  if (ASubText.empty()) return true;
  // Case mapping can change byte lengths, so try every unit boundary whose
  // match would end exactly at the end of the text.
  for (size_t Start = 0; Start < AText.size();) {
    const size_t Len = MatchAt(ASubText, AText, Start);
    if (Len != String::npos && Start + Len == AText.size()) return true;
    Start += DecodeAt(AText, Start).Length;
  }
  return false;
}

bool ContainsText(std::string_view AText, std::string_view ASubText) {
  return PosText(ASubText, AText) != String::npos;
}

size_t PosText(std::string_view ASubText, std::string_view AText, size_t AFrom) {
  size_t Length = 0;
  return FindText(ASubText, AText, AFrom, Length);
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags) {
  if (OldPattern.empty()) return S;
  const bool IgnoreCase = (Flags & rfIgnoreCase) != 0;
  String Result;
  size_t From = 0;
  while (From <= S.size()) {
    size_t Length = OldPattern.size();
    const size_t At = IgnoreCase ? FindText(OldPattern, S, From, Length) : S.find(OldPattern, From);
    if (At == String::npos) break;
    Result.append(S, From, At - From);
    Result += NewPattern;
    From = At + Length;
    if ((Flags & rfReplaceAll) == 0) break;
  }
  if (From < S.size()) Result.append(S, From, String::npos);
  return Result;
}

String Trim(const String& S) { return TrimLeft(TrimRight(S)); }

String TrimLeft(const String& S) {
  size_t I = 0;
  while (I < S.size() && IsTrimmed(S[I])) ++I;
  return S.substr(I);
}

String TrimRight(const String& S) {
  size_t N = S.size();
  while (N > 0 && IsTrimmed(S[N - 1])) --N;
  return S.substr(0, N);
}

String AnsiDequotedStr(const String& S, char AQuote) {
  if (S.size() < 2 || S.front() != AQuote || S.back() != AQuote) return S;
  String Result;
  Result.reserve(S.size() - 2);
  for (size_t I = 1; I + 1 < S.size(); ++I) {
    Result += S[I];
    if (S[I] == AQuote && I + 2 < S.size() && S[I + 1] == AQuote) ++I;
  }
  return Result;
}

String AnsiQuotedStr(const String& S, char AQuote) {
  String Result(1, AQuote);
  for (char C : S) {
    Result += C;
    if (C == AQuote) Result += AQuote;
  }
  Result += AQuote;
  return Result;
}

String IntToStr(long long Value) { return std::to_string(Value); }

String Format(const char* AFormat, ...) {
  va_list Args;
  va_start(Args, AFormat);
  va_list Copy;
  va_copy(Copy, Args);
  const int Needed = std::vsnprintf(nullptr, 0, AFormat, Copy);
  va_end(Copy);
  String Result;
  if (Needed > 0) {
    Result.resize(static_cast<size_t>(Needed) + 1);
    std::vsnprintf(Result.data(), Result.size(), AFormat, Args);
    Result.resize(static_cast<size_t>(Needed));
  }
  va_end(Args);
  return Result;
}

std::vector<String> SplitString(const String& S, char ADelimiter) {
  std::vector<String> Result;
  size_t Start = 0;
  for (;;) {
    const size_t At = S.find(ADelimiter, Start);
    if (At == String::npos) {
      Result.push_back(S.substr(Start));
      return Result;
    }
    Result.push_back(S.substr(Start, At - Start));
    Start = At + 1;
  }
}

std::u32string Utf8ToUtf32(const String& S) {
  std::u32string Result;
  Result.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    const TCodeUnit U = DecodeAt(S, I);
    Result += U.CodePoint;
    I += U.Length;
  }
  return Result;
}

String Utf32ToUtf8(const std::u32string& S) {
  String Result;
  Result.reserve(S.size());
  for (char32_t Cp : S) {
    AppendUtf8(Result, (Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) ? 0xFFFD : Cp);
  }
  return Result;
}
