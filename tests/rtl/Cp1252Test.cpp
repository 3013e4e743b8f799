// Code page 1252 both ways against Win32's answers (tests/win32probe):
// MultiByteToWideChar for every byte, WideCharToMultiByte with
// WC_NO_BEST_FIT_CHARS and '?' for every BMP character.
#include <gtest/gtest.h>

#include <map>

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Strings.h"

namespace {

#include "Cp1252Table.inc"

// The ANSI code page is a setting outside the fixture, so it is set before each test and put back
// to 1252 afterwards.
class Cp1252Test : public ::testing::Test {
 protected:
  void SetUp() override { SetAnsiCodePage(1252); }
  void TearDown() override { SetAnsiCodePage(1252); }
};

}  // namespace

TEST_F(Cp1252Test, EveryByteDecodesAsMultiByteToWideChar) {
  TBytes All;
  for (int B = 0; B < 256; ++B) All.push_back(static_cast<uint8_t>(B));
  // Decoding gives UTF-8; as UTF-32 there is one element per character, so the index equals the
  // byte value.
  const std::u32string Got = Utf8ToUtf32(DecodeAs(All, 0, TTextEncoding::Ansi));
  ASSERT_EQ(Got.size(), 256u);
  for (int B = 0; B < 256; ++B) {
    EXPECT_EQ(static_cast<unsigned>(Got[static_cast<size_t>(B)]), Cp1252ToUnicode[B])
        << "byte " << B;
  }
}

TEST_F(Cp1252Test, EveryBmpCharacterEncodesAsWideCharToMultiByteWithoutBestFit) {
  std::map<char32_t, uint8_t> Expected;
  for (const auto& Pair : UnicodeToCp1252) Expected[Pair[0]] = static_cast<uint8_t>(Pair[1]);
  std::u32string All;
  for (char32_t Cp = 0; Cp < 0x10000; ++Cp) {
    // Surrogates are left out because they are not characters on their own, which leaves 63488
    // code points.
    if (Cp < 0xD800 || Cp > 0xDFFF) All += Cp;
  }
  const TBytes Got = EncodeAnsi(Utf32ToUtf8(All));
  // One byte per character is required, or Got[I] and All[I] below would not belong together.
  ASSERT_EQ(Got.size(), All.size());
  int Wrong = 0;
  for (size_t I = 0; I < All.size(); ++I) {
    const auto It = Expected.find(All[I]);
    // A character without an entry in the table must become '?'.
    const uint8_t Want = It == Expected.end() ? '?' : It->second;
    // Wrong rises only on a mismatch; all are counted, but just the first 20 are printed.
    if (Got[I] != Want && ++Wrong <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(All[I]) << ": got "
                    << static_cast<unsigned>(Got[I]) << ", expected "
                    << static_cast<unsigned>(Want);
    }
  }
  EXPECT_EQ(Wrong, 0);
}
