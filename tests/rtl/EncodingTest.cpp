// Text at the file boundary: byte-order marks, the ANSI code page through ICU,
// and repair of malformed input instead of failure.
#include <gtest/gtest.h>

#include "System.SysUtils.Encoding.h"

namespace {

// Taking int values lets a caller mix characters and numbers such as 0xFF in one list without
// narrowing errors; each value is cut to one byte here.
TBytes B(std::initializer_list<int> Values) {
  TBytes Out;
  for (int V : Values) Out.push_back(static_cast<uint8_t>(V));
  return Out;
}
// A plain literal passed here ends at its first NUL, so data with NUL bytes has to arrive as a
// String built with an explicit length.
TBytes B(const String& S) { return TBytes(S.begin(), S.end()); }

class EncodingTest : public ::testing::Test {
 protected:
  // The ANSI code page is process-wide and one test changes it to 1251 and 932. The expected bytes
  // in the other tests hold only for 1252, so it is put back each time.
  void TearDown() override { SetAnsiCodePage(1252); }
};

TEST_F(EncodingTest, DecodesByMarkElseInTheAnsiCodePage) {
  const String Replacement = "\xEF\xBF\xBD";  // U+FFFD
  struct {
    const char* Name;
    TBytes Data;
    String Text;
  } Cases[] = {
      {"empty", {}, ""},
      {"ANSI", B("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC"},
      {"ANSI byte Windows leaves unassigned", B({0x81}), "\xC2\x81"},
      {"UTF-8 mark",
       B("\xEF\xBB\xBF"
         "caf\xC3\xA9"),
       "caf\xC3\xA9"},
      {"UTF-8 mark only", B("\xEF\xBB\xBF"), ""},
      {"UTF-16 LE", B({0xFF, 0xFE, 'A', 0, 0xE9, 0, 0xAC, 0x20}), "A\xC3\xA9\xE2\x82\xAC"},
      {"UTF-16 BE", B({0xFE, 0xFF, 0, 'A', 0, 0xE9}), "A\xC3\xA9"},
      {"UTF-16 LE surrogate pair", B({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
      {"invalid UTF-8 after a mark",
       B("\xEF\xBB\xBF"
         "a\xFF"
         "b"),
       "a" + Replacement + "b"},
      {"odd UTF-16 byte count", B({0xFF, 0xFE, 'A', 0, 'B'}), "A" + Replacement},
      {"unpaired surrogate", B({0xFF, 0xFE, 0x00, 0xD8, 'A', 0}), Replacement + "A"},
      {"NUL bytes kept", B(String("a\0b", 3)), String("a\0b", 3)},
  };
  // Without a mark the bytes go through code page 1252, so E9 becomes U+00E9 and 80 the euro sign.
  // With a mark, the mark itself is dropped: after FF FE, the bytes 3D D8 00 DE are the units D83D
  // DE00, which join into the single character U+1F600.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(DecodeText(Case.Data), Case.Text);
  }
}

TEST_F(EncodingTest, DetectsMarks) {
  // 99 is no mark's length, so the first check proves that the call writes it. The later calls
  // must overwrite it again, with 0 when there is no mark.
  size_t Length = 99;
  EXPECT_EQ(DetectBom(B("\xEF\xBB\xBFx"), Length), TTextEncoding::Utf8);
  EXPECT_EQ(Length, 3u);
  EXPECT_EQ(DetectBom(B({0xFE, 0xFF}), Length), TTextEncoding::Utf16BE);
  EXPECT_EQ(Length, 2u);
  EXPECT_EQ(DetectBom(B("\xEF\xBB"), Length), TTextEncoding::Ansi) << "a cut-off mark is text";
  EXPECT_EQ(Length, 0u);
}

TEST_F(EncodingTest, EncodesAnsiWithQuestionMarksForWhatIsMissing) {
  struct {
    const char* Name;
    String Text;
    TBytes Data;
  } Cases[] = {
      {"Latin-1 and euro", "caf\xC3\xA9 \xE2\x82\xAC", B("caf\xE9 \x80")},
      {"Greek omega", "\xCE\xA9", B("?")},
      {"no best fit for A macron", "\xC4\x80", B("?")},
      {"CJK between ASCII",
       "a\xE4\xB8\xAD"
       "b",
       B("a?b")},
      {"invalid UTF-8 inside",
       "a\xFF"
       "b",
       B("a?b")},
      // ICU's own substitution passes over these without a trace; Windows
      // writes '?' for them like for any other character it lacks.
      {"invisible characters",
       "a\xEF\xBB\xBF"
       "b\xE2\x80\x8B"
       "c\xF3\xA0\x80\x81",
       B("a?b?c?")},
      {"empty", "", {}},
  };
  // One '?' stands for one missing character, not for one byte: the three bytes E4 B8 AD give a
  // single '?'.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(EncodeAnsi(Case.Text), Case.Data);
  }
}

TEST_F(EncodingTest, TheHostCanChooseTheCodePage) {
  SetAnsiCodePage(1251);
  EXPECT_EQ(GetAnsiCodePage(), 1251);
  const String Privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  EXPECT_EQ(DecodeText(EncodeAnsi(Privet)), Privet);
  EXPECT_EQ(EncodeAnsi("\xC3\xA9"), B("?")) << "no e-acute in Cyrillic";

  SetAnsiCodePage(932);  // double-byte
  const String Nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
  // Two characters of two bytes each in code page 932, against six bytes in UTF-8.
  EXPECT_EQ(EncodeAnsi(Nihon).size(), 4u);
  EXPECT_EQ(DecodeText(EncodeAnsi(Nihon)), Nihon);

  try {
    SetAnsiCodePage(99999);
    ADD_FAILURE() << "no error";
  } catch (const EEncodingError& E) {
    EXPECT_EQ(E.GetMessage(), "Code page 99999 is not supported");
  }
  EXPECT_EQ(GetAnsiCodePage(), 932) << "the earlier code page stays";
}

TEST_F(EncodingTest, Utf16WithMarkRoundTrips) {
  const String Text = "A\xC3\xA9\r\n\xF0\x9F\x98\x80";
  const TBytes Data = EncodeUtf16LEWithBom(Text);
  EXPECT_EQ(TBytes(Data.begin(), Data.begin() + 4), B({0xFF, 0xFE, 'A', 0}));
  // Two bytes of mark, then six 16-bit units: A, e-acute, CR, LF and the two surrogates of the
  // last character, 14 bytes in all.
  EXPECT_EQ(Data.size(), 2u + 2 * 6);
  EXPECT_EQ(DecodeText(Data), Text);
}

TEST_F(EncodingTest, RecognisesWellFormedUtf8) {
  EXPECT_TRUE(IsValidUtf8(B("plain caf\xC3\xA9")));
  // E9 opens a three-byte sequence in UTF-8, and nothing follows it here.
  EXPECT_FALSE(IsValidUtf8(B("caf\xE9")));
  EXPECT_FALSE(IsValidUtf8(B("\xED\xA0\x80"))) << "an encoded surrogate";
  EXPECT_FALSE(IsValidUtf8(B("\xC3"))) << "cut off";
}

}  // namespace
