#include <gtest/gtest.h>

#include "System.SysUtils.Strings.h"

TEST(Strings, UpperCaseMapsEveryCodePointOneToOne) {
  EXPECT_EQ(UpperCase("dclAcme150.bpl"), "DCLACME150.BPL");
  EXPECT_EQ(UpperCase("\xC3\xA9"), "\xC3\x89");                  // é => É
  EXPECT_EQ(UpperCase("\xC3\x9F"), "\xC3\x9F");                  // ß has no 1:1 upper form
  EXPECT_EQ(UpperCase("\xCF\x83\xCF\x82"), "\xCE\xA3\xCF\x82");  // σς => Σς, as Windows
  EXPECT_EQ(LowerCase("C:\\WORK\\\xC3\x89"), "c:\\work\\\xC3\xA9");
  // Malformed bytes survive unchanged instead of turning into U+FFFD.
  EXPECT_EQ(UpperCase("a\xFF"
                      "b\xC3"),
            "A\xFF"
            "B\xC3");
}

TEST(Strings, CompareTextIsOneTotalOrderWithoutRegardToCase) {
  struct {
    const char* A;
    const char* B;
    int Sign;
  } Cases[] = {
      {"abc", "ABC", 0},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0},  // été / ÉTÉ
      {"\xCF\x83", "\xCF\x82", -1},                   // Windows keeps final ς apart from σ
      {"a", "B", -1},
      {"B", "a", 1},
      {"ab", "a", 1},
      {"", "a", -1},
      {"_", "a", 1},        // ordered after mapping: 'A' (0x41) < '_' (0x5F)
      {"\xFF", "\xFE", 1},  // different malformed bytes are different
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.A) + " vs " + C.B);
    const int Got = CompareText(C.A, C.B);
    const int Sign = (Got > 0) - (Got < 0);
    EXPECT_EQ(Sign, C.Sign);
    EXPECT_EQ(SameText(C.A, C.B), C.Sign == 0);
  }
  EXPECT_FALSE(SameText("\xC3\x9F", "SS"));  // simple mapping only, as Windows compares
}

TEST(Strings, PosTextGivesByteOffsetsOfTheOriginal) {
  EXPECT_EQ(PosText("PROJ", "c:\\proj\\x", 0), 3u);
  EXPECT_EQ(PosText("proj", "c:\\proj\\proj", 4), 8u);
  EXPECT_EQ(PosText("x", "abc"), String::npos);
  EXPECT_EQ(PosText("", "abc"), String::npos);
  EXPECT_EQ(PosText("abc", "ab"), String::npos);
  // "ÉX" is 3 bytes; found after the 2-byte "é" prefix.
  EXPECT_EQ(PosText("\xC3\x89x", "\xC3\xA9\xC3\xA9X"), 2u);
  // ⱥ (3 bytes) upper-cases to Ⱥ (2 bytes): the match in the text is 3 bytes
  // long while the pattern is 2.
  EXPECT_EQ(PosText("\xC8\xBA", "a\xE2\xB1\xA5"), 1u);
  EXPECT_EQ(PosText("I", "a\xC4\xB1"), String::npos);  // dotless ı is not I on Windows
  EXPECT_TRUE(StartsText("C:\\WORK", "c:\\work\\x"));
  EXPECT_TRUE(EndsText(".BPL", "x.bpl"));
  EXPECT_TRUE(EndsText("\xC8\xBA", "a\xE2\xB1\xA5"));
  EXPECT_FALSE(EndsText("x.bpl", ".bpl"));
  EXPECT_TRUE(ContainsText("dclAcme150.bpl", "ACME"));
}

TEST(Strings, StringReplace) {
  struct {
    const char* S;
    const char* Old;
    const char* New;
    TReplaceFlags Flags;
    const char* Expected;
  } Cases[] = {
      {"a$(X)b$(x)", "$(X)", "1", rfReplaceAll | rfIgnoreCase, "a1b1"},
      {"a$(X)b$(x)", "$(X)", "1", rfIgnoreCase, "a1b$(x)"},
      {"a$(X)b$(x)", "$(X)", "1", rfReplaceAll, "a1b$(x)"},
      {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},  // replaced text is not searched again
      {"abc", "", "x", rfReplaceAll, "abc"},
      {"", "a", "x", rfReplaceAll, ""},
      {"C:\\PROJ\\Bpl", "c:\\proj", "$(PROJECTDIR)", rfIgnoreCase, "$(PROJECTDIR)\\Bpl"},
      // The replaced range is the original's bytes: "ⱥ" (3 bytes) goes whole.
      {"a\xE2\xB1\xA5"
       "b",
       "\xC8\xBA", "-", rfIgnoreCase, "a-b"},
      {"x%LIBSUFFIX%y%libsuffix%", "%LIBSUFFIX%", "", rfReplaceAll | rfIgnoreCase, "xy"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.S) + " / " + C.Old);
    EXPECT_EQ(StringReplace(C.S, C.Old, C.New, C.Flags), C.Expected);
  }
}

TEST(Strings, TrimQuoteAndSplit) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim(std::string("\0a\0", 3)), "a");
  EXPECT_EQ(Trim("   "), "");

  EXPECT_EQ(AnsiDequotedStr("\"C:\\My Bpl\\x.bpl\""), "C:\\My Bpl\\x.bpl");
  EXPECT_EQ(AnsiDequotedStr("\"a\"\"b\""), "a\"b");
  EXPECT_EQ(AnsiDequotedStr("\"\""), "");
  EXPECT_EQ(AnsiDequotedStr("\""), "\"");
  EXPECT_EQ(AnsiDequotedStr("\"abc"), "\"abc");
  EXPECT_EQ(AnsiDequotedStr("x"), "x");
  EXPECT_EQ(AnsiQuotedStr("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(AnsiDequotedStr(AnsiQuotedStr("\"\"x\"")), "\"\"x\"");

  EXPECT_EQ(SplitString("", ';'), std::vector<String>{""});
  EXPECT_EQ(SplitString("a;;b;", ';'), (std::vector<String>{"a", "", "b", ""}));
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(Format("List index out of bounds (%d)", 7), "List index out of bounds (7)");
  EXPECT_EQ(Format("%s", std::string(300, 'x').c_str()).size(), 300u);
}

TEST(Strings, Utf8RoundTripAndMalformedInput) {
  const String Text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  EXPECT_EQ(Utf8ToUtf32(Text), (std::u32string{U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}));
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(Text)), Text);
  // Each bad byte is one U+FFFD: stray continuation, overlong, surrogate, cut short.
  EXPECT_EQ(Utf8ToUtf32("\x80"), U"\uFFFD");
  EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), U"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf32("a\xE2\x82"), U"a\uFFFD\uFFFD");
}
