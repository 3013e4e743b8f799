#include "System.SysUtils.Strings.h"

#include <cstdarg>
#include <cstdio>

#include "System.SysUtils.CaseMap.h"

namespace {

// One step of UTF-8 decoding. A byte that does not start a well-formed sequence
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short) is
// one unit of its own with Valid false, so callers can keep the original bytes.
struct TCodeUnit {
  char32_t CodePoint;
  size_t Length;
  bool Valid;
};

TCodeUnit DecodeAt(const String& S, size_t I) {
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

// ASCII is most of every file name compared, and its simple upper-case mapping
// is a-z alone; asking ICU for each of those characters dominated long scans.
char32_t Upper(char32_t Cp) {
  if (Cp < 0x80) return Cp >= 'a' && Cp <= 'z' ? Cp - ('a' - 'A') : Cp;
  return SystemUpper(Cp);
}

// The key a unit is compared by without regard to case. A malformed byte keys
// above every code point and by its own value, so two different malformed
// strings never compare equal to each other.
char32_t FoldKey(const TCodeUnit& U, unsigned char RawByte) {
  return U.Valid ? Upper(U.CodePoint) : 0x110000u + RawByte;
}

template <class TMap>
String MapCase(const String& S, TMap Map) {
  String Result;
  Result.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    const TCodeUnit U = DecodeAt(S, I);
    if (U.Valid) {
      AppendUtf8(Result, Map(U.CodePoint));
    } else {
      Result += S[I];  // malformed bytes pass through untouched
    }
    I += U.Length;
  }
  return Result;
}

// Length in bytes of the text of AText starting at AStart that equals ASub
// without regard to case, or npos when it does not start there.
size_t MatchAt(const String& ASub, const String& AText, size_t AStart) {
  size_t I = 0;
  size_t J = AStart;
  while (I < ASub.size()) {
    if (J >= AText.size()) return String::npos;
    const TCodeUnit A = DecodeAt(ASub, I);
    const TCodeUnit B = DecodeAt(AText, J);
    if (FoldKey(A, static_cast<unsigned char>(ASub[I])) !=
        FoldKey(B, static_cast<unsigned char>(AText[J]))) {
      return String::npos;
    }
    I += A.Length;
    J += B.Length;
  }
  return J - AStart;
}

// First case-insensitive occurrence at or after AFrom: its byte offset and the
// byte length it has in AText (which may differ from ASub's length).
size_t FindText(const String& ASub, const String& AText, size_t AFrom, size_t& ALength) {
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

String UpperCase(const String& S) { return MapCase(S, Upper); }

String LowerCase(const String& S) { return MapCase(S, SystemLower); }

int CompareText(const String& A, const String& B) {
  size_t I = 0;
  size_t J = 0;
  while (I < A.size() && J < B.size()) {
    const TCodeUnit UA = DecodeAt(A, I);
    const TCodeUnit UB = DecodeAt(B, J);
    const char32_t KA = FoldKey(UA, static_cast<unsigned char>(A[I]));
    const char32_t KB = FoldKey(UB, static_cast<unsigned char>(B[J]));
    if (KA != KB) return KA < KB ? -1 : 1;
    I += UA.Length;
    J += UB.Length;
  }
  if (I < A.size()) return 1;
  if (J < B.size()) return -1;
  return 0;
}

bool SameText(const String& A, const String& B) { return CompareText(A, B) == 0; }

bool StartsText(const String& ASubText, const String& AText) {
  return ASubText.empty() || MatchAt(ASubText, AText, 0) != String::npos;
}

bool EndsText(const String& ASubText, const String& AText) {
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

bool ContainsText(const String& AText, const String& ASubText) {
  return PosText(ASubText, AText) != String::npos;
}

size_t PosText(const String& ASubText, const String& AText, size_t AFrom) {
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
