// The Windows build's case mapping is CharUpperBuffW itself; the Linux build's
// is the table measured from it (System.SysUtils.CaseTable.inc). Here every
// code point of the BMP goes through the system and must come out as the table
// says, so the two builds compare names alike.
#include <gtest/gtest.h>

#include <map>

#include "System.SysUtils.Strings.h"

namespace {

struct TRun {
  char32_t First;
  int Count;
  int Stride;
  int Delta;
};

const TRun Runs[] = {
#include "System.SysUtils.CaseTable.inc"
};

std::map<char32_t, char32_t> TableMapping() {
  std::map<char32_t, char32_t> Mapping;
  for (const TRun& Run : Runs) {
    for (int I = 0; I < Run.Count; ++I) {
      const char32_t Cp = Run.First + static_cast<char32_t>(I * Run.Stride);
      Mapping[Cp] = static_cast<char32_t>(static_cast<int>(Cp) + Run.Delta);
    }
  }
  return Mapping;
}

String Utf8Of(char32_t Cp) { return Utf32ToUtf8(std::u32string(1, Cp)); }

}  // namespace

TEST(CaseTable, TheSystemMapsEveryBmpCodePointAsTheTableSays) {
  const std::map<char32_t, char32_t> Mapping = TableMapping();
  int Wrong = 0;
  for (char32_t Cp = 0; Cp < 0x10000; ++Cp) {
    if (Cp >= 0xD800 && Cp <= 0xDFFF) continue;
    auto It = Mapping.find(Cp);
    const char32_t Expected = It == Mapping.end() ? Cp : It->second;
    const String Got = UpperCase(Utf8Of(Cp));
    if (Got != Utf8Of(Expected) && ++Wrong <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(Cp) << ": got U+"
                    << static_cast<unsigned>(Utf8ToUtf32(Got)[0]) << ", the table says U+"
                    << static_cast<unsigned>(Expected);
    }
    if (!SameText(Utf8Of(Cp), Utf8Of(Expected)) && ++Wrong <= 20)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(Cp) << " is not its upper case";
  }
  EXPECT_EQ(Wrong, 0);
}
