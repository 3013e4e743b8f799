#include "System.Masks.h"

#include <vector>

#include "System.SysUtils.Strings.h"

namespace {

// One position of a compiled mask. Every kind but the star stands for exactly one
// character of the name, which is what lets the matcher below backtrack to the
// last star alone instead of exploring every split.
struct TMaskToken {
  enum TKind { Literal, AnyChar, Star, Set };
  TMaskToken(TKind AKind, char32_t AChar = 0) : Kind(AKind), Char(AChar) {}

  TKind Kind;
  char32_t Char;  // Literal: upper-cased
  bool Negated = false;
  std::vector<std::pair<char32_t, char32_t>> Ranges;  // Set: upper-cased bounds

  bool Accepts(char32_t C) const {
    switch (Kind) {
      case Literal:
        return C == Char;
      case AnyChar:
        return true;
      case Set: {
        bool In = false;
        for (const auto& [Low, High] : Ranges) {
          if (C >= Low && C <= High) In = true;
        }
        return In != Negated;
      }
      case Star:
        break;
    }
    return false;
  }
};

[[noreturn]] void InvalidMask(const String& AMask, size_t APosition) {
  throw EMaskException("'" + AMask + "' is an invalid mask at (" +
                       IntToStr(static_cast<long long>(APosition) + 1) + ")");
}

// Reads "[...]" starting at M[I] == '['; leaves I on the closing bracket. Inside a
// set every character is literal except a leading '!' and a '-' between two
// characters. A '-' without a character on both sides, an empty set and a set
// that never closes are refused, so a typo does not silently match something.
TMaskToken ScanSet(const std::u32string& M, size_t& I, const String& AMask) {
  TMaskToken Token(TMaskToken::Set);
  ++I;
  if (I < M.size() && M[I] == U'!') {
    Token.Negated = true;
    ++I;
  }
  bool HaveLast = false;
  char32_t Last = 0;
  while (I < M.size() && M[I] != U']') {
    if (M[I] == U'-') {
      if (!HaveLast || I + 1 >= M.size() || M[I + 1] == U']') InvalidMask(AMask, I);
      ++I;
      // A reversed range adds nothing beyond its first character, which is in already.
      if (Last <= M[I]) Token.Ranges.emplace_back(Last, M[I]);
      HaveLast = false;
    } else {
      Last = M[I];
      HaveLast = true;
      Token.Ranges.emplace_back(Last, Last);
    }
    ++I;
  }
  if (I >= M.size() || Token.Ranges.empty()) InvalidMask(AMask, I);
  return Token;
}

std::vector<TMaskToken> Compile(const String& AMask) {
  const std::u32string M = Utf8ToUtf32(UpperCase(AMask));
  std::vector<TMaskToken> Tokens;
  for (size_t I = 0; I < M.size(); ++I) {
    switch (M[I]) {
      case U'*':
        // Runs of stars match what one star matches.
        if (Tokens.empty() || Tokens.back().Kind != TMaskToken::Star) {
          Tokens.push_back({TMaskToken::Star});
        }
        break;
      case U'?':
        Tokens.push_back({TMaskToken::AnyChar});
        break;
      case U'[':
        Tokens.push_back(ScanSet(M, I, AMask));
        break;
      default:
        Tokens.push_back({TMaskToken::Literal, M[I]});
        break;
    }
  }
  return Tokens;
}

}  // namespace

bool MatchesMask(const String& FileName, const String& Mask) {
  // The mask is checked whole before any matching, so a malformed mask fails
  // the same way whatever name it is tried on.
  const std::vector<TMaskToken> Tokens = Compile(Mask);
  const std::u32string Name = Utf8ToUtf32(UpperCase(FileName));
  size_t T = 0;
  size_t N = 0;
  size_t StarToken = String::npos;
  size_t StarName = 0;
  while (N < Name.size()) {
    if (T < Tokens.size() && Tokens[T].Kind == TMaskToken::Star) {
      StarToken = T++;
      StarName = N;
    } else if (T < Tokens.size() && Tokens[T].Accepts(Name[N])) {
      ++T;
      ++N;
    } else if (StarToken != String::npos) {
      // Let the last star take one more character and retry from there.
      T = StarToken + 1;
      N = ++StarName;
    } else {
      return false;
    }
  }
  while (T < Tokens.size() && Tokens[T].Kind == TMaskToken::Star) ++T;
  return T == Tokens.size();
}
