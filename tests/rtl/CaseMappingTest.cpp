// The runtime's one case mapping against Windows' answers, for every code point
// of the BMP. Windows' table was measured by tests/win32probe; here it is held
// as ICU's simple mapping minus the letters Windows leaves alone, so a change
// of either side (a regenerated table, another ICU) shows up as a named letter.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <set>

#include "System.SysUtils.Strings.h"

namespace {

// Code points ICU upper-cases and CharUpperBuffW / CompareStringOrdinal(TRUE)
// leave as they are.
const std::set<char32_t> WindowsKeeps = {
    0x00B5,                                                  // micro sign
    0x0131,                                                  // dotless i
    0x017F,                                                  // long s
    0x01C5, 0x01C8, 0x01CB, 0x01F2,                          // title-case digraphs
    0x0345,                                                  // combining ypogegrammeni
    0x03C2,                                                  // final sigma
    0x03D0, 0x03D1, 0x03D5, 0x03D6, 0x03F0, 0x03F1, 0x03F5,  // Greek symbol forms
    0x1C80, 0x1C81, 0x1C82, 0x1C83, 0x1C84, 0x1C85, 0x1C86, 0x1C87, 0x1C88,  // old Cyrillic
    0x1E9B,  // long s with dot above
    0x1FBE,  // Greek prosgegrammeni
};

String Utf8Of(char32_t Cp) { return Utf32ToUtf8(std::u32string(1, Cp)); }

bool IsSurrogate(char32_t Cp) { return Cp >= 0xD800 && Cp <= 0xDFFF; }

}  // namespace

TEST(CaseMapping, EveryBmpCodePointMapsAsWindowsMapsIt) {
  std::set<char32_t> Kept;
  int Wrong = 0;
  for (char32_t Cp = 0; Cp < 0x10000; ++Cp) {
    if (IsSurrogate(Cp)) continue;
    const char32_t Icu = static_cast<char32_t>(u_toupper(static_cast<UChar32>(Cp)));
    const char32_t Expected = WindowsKeeps.count(Cp) ? Cp : Icu;
    const String Got = UpperCase(Utf8Of(Cp));
    if (Icu != Cp && Got == Utf8Of(Cp)) Kept.insert(Cp);
    if (Got != Utf8Of(Expected) && ++Wrong <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(Cp) << ": got "
                    << static_cast<unsigned>(Utf8ToUtf32(Got)[0]) << ", expected "
                    << static_cast<unsigned>(Expected);
    }
  }
  EXPECT_EQ(Wrong, 0);
  EXPECT_EQ(Kept, WindowsKeeps);
}

// The comparison uses the same mapping, through its ASCII short way and its
// decoding way alike: a letter and its upper case are the same name, a kept
// letter and what ICU would make of it are not.
TEST(CaseMapping, ComparisonsAgreeWithTheMappingOnEveryBmpCodePoint) {
  int Wrong = 0;
  for (char32_t Cp = 0; Cp < 0x10000; ++Cp) {
    if (IsSurrogate(Cp)) continue;
    const String Letter = "dcl" + Utf8Of(Cp) + ".bpl";
    const String Upper = UpperCase(Letter);
    const bool Same = SameText(Letter, Upper) && CompareText(Upper, Letter) == 0 &&
                      PosText(Upper, "x" + Letter) == 1;
    if (!Same && ++Wrong <= 20) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(Cp);
  }
  EXPECT_EQ(Wrong, 0);
  for (char32_t Cp : WindowsKeeps) {
    const char32_t Icu = static_cast<char32_t>(u_toupper(static_cast<UChar32>(Cp)));
    SCOPED_TRACE(Utf8Of(Cp));
    EXPECT_FALSE(SameText("dcl" + Utf8Of(Cp) + "td.bpl", "DCL" + Utf8Of(Icu) + "TD.BPL"));
  }
}

TEST(CaseMapping, NamesTheFileSystemKeepsApartStayApart) {
  struct {
    const char* A;
    const char* B;
    bool Same;
  } Cases[] = {
      {"dcl\xC5\xBFtd.bpl", "DCLSTD.BPL", false},              // long s is no s
      {"d\xC4\xB1r\\x.bpl", "DIR\\X.BPL", false},              // dotless i is no I
      {"\xC2\xB5s.bpl", "\xCE\x9CS.BPL", false},               // micro sign is no Mu
      {"\xC7\x85.bpl", "\xC7\x84.BPL", false},                 // Dž is not DŽ
      {"\xCE\xBC\xCF\x83.bpl", "\xCE\x9C\xCE\xA3.BPL", true},  // μσ is ΜΣ
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", false},         // outside the BMP nothing maps
      {"\xC3\xA9t\xC3\xA9.bpl", "\xC3\x89T\xC3\x89.BPL", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(String(C.A) + " / " + C.B);
    EXPECT_EQ(SameText(C.A, C.B), C.Same);
    EXPECT_EQ(UpperCase(C.A) == UpperCase(C.B), C.Same);
  }
}

// Long ASCII names are compared eight bytes at a time: every pair of ASCII
// characters, at every place of such a block, must compare as one by one.
TEST(CaseMapping, AsciiComparedInBlocksAgreesWithTheOneByOneAnswer) {
  const auto Upper = [](int C) { return C >= 'a' && C <= 'z' ? C - 32 : C; };
  int Wrong = 0;
  for (size_t At = 0; At < 9; ++At) {
    for (int X = 1; X < 128; ++X) {
      for (int Y = 1; Y < 128; ++Y) {
        String A = "dclTesseraGrid3.bpl";
        String B = "DCLTESSERAGRID3.BPL";
        A[At] = static_cast<char>(X);
        B[At] = static_cast<char>(Y);
        const int Expected = Upper(X) == Upper(Y) ? 0 : (Upper(X) < Upper(Y) ? -1 : 1);
        const int Got = CompareText(A, B);
        if ((Got > 0) - (Got < 0) != Expected && ++Wrong <= 20) {
          ADD_FAILURE() << "at " << At << ": " << X << " vs " << Y;
        }
      }
    }
  }
  EXPECT_EQ(Wrong, 0);
}
