/*
 * Upper-cases one code point: ASCII by arithmetic, the rest of the BMP through a table unfolded
 * from compact runs on first use.
 */
#include "System.SysUtils.CaseTable.h"

#include <array>

namespace {

struct TCaseRun {
  uint16_t First;
  uint16_t Count;
  uint8_t Stride;
  int32_t Delta;
};

constexpr TCaseRun CaseRuns[] = {
#include "System.SysUtils.CaseTable.inc"
};

using TUpperTable = std::array<char16_t, 0x10000>;

// Spread out once, so that a look-up is one load; 128 KB for the whole BMP.
const TUpperTable& UpperTable() {
  static const TUpperTable Table = [] {
    TUpperTable T;
    for (unsigned Cp = 0; Cp < 0x10000; ++Cp) T[Cp] = static_cast<char16_t>(Cp);
    for (const TCaseRun& Run : CaseRuns) {
      for (unsigned I = 0; I < Run.Count; ++I) {
        // With First 0x100, Count 3 and Stride 2 this reaches 0x100, 0x102 and 0x104; the run
        // leaves 0x101 as it was.
        const unsigned Cp = Run.First + I * Run.Stride;
        T[Cp] = static_cast<char16_t>(static_cast<int32_t>(Cp) + Run.Delta);
      }
    }
    return T;
  }();
  return Table;
}

}  // namespace

char32_t UpperCaseOf(char32_t CodePoint) {
  if (CodePoint < 0x80) return CodePoint >= 'a' && CodePoint <= 'z' ? CodePoint - 32 : CodePoint;
  // Keeps the index below within the table's 0x10000 entries.
  if (CodePoint >= 0x10000) return CodePoint;
  return UpperTable()[CodePoint];
}
