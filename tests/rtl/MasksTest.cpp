#include <gtest/gtest.h>

#include "System.Masks.h"

TEST(Masks, MatchTable) {
  struct {
    const char* Name;
    const char* Mask;
    bool Matches;
  } Cases[] = {
      // whole string, without regard to case
      {"dclAcme150.bpl", "DCL*", true},
      {"dclAcme150.bpl", "dcl", false},
      {"dclAcme150.bpl", "acme", false},
      {"dclAcme150.bpl", "*ACME*", true},
      {"x.bpl", "x.bpl", true},
      {"\xC3\xA9t\xC3\xA9.bpl", "\xC3\x89T\xC3\x89.BPL", true},  // été / ÉTÉ
      // stars: any run, also none, and backtracking across false starts
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"", "?", false},
      {"abc", "a*c", true},
      {"ac", "a*c", true},
      {"abcbc", "a*bc", true},
      {"abcbd", "a*bc", false},
      {"aXbXbXc", "a*b*c", true},
      {"abc", "**c", true},
      {"x.bpl", "*.*", true},
      {"x", "*.*", false},  // no special meaning: the dot must be there
      // question marks: exactly one character, a code point not a byte
      {"rtl150.bpl", "rtl???.bpl", true},
      {"rtl15.bpl", "rtl???.bpl", false},
      {"\xC3\xA9", "?", true},
      {"\xE2\x82\xAC!", "??", true},
      // sets, ranges and negation
      {"dclb.bpl", "dcl[abc].bpl", true},
      {"dclB.bpl", "dcl[abc].bpl", true},
      {"dcld.bpl", "dcl[abc].bpl", false},
      {"dcle.bpl", "dcl[a-f].bpl", true},
      {"dclE.bpl", "dcl[a-f].bpl", true},
      {"dclg.bpl", "dcl[a-f].bpl", false},
      {"dclg.bpl", "dcl[!a-f].bpl", true},
      {"dcla.bpl", "dcl[!a-f].bpl", false},
      {"dcl.bpl", "dcl[!a-f].bpl", false},  // a negated set still takes one character
      {"x7", "x[0-35-9]", true},
      {"x4", "x[0-35-9]", false},
      {"a*", "a[*?]", true},  // inside a set nothing is special
      {"ab", "a[*?]", false},
      {"a[", "a[[]", true},
      {"z", "[z-a]", true},  // a reversed range keeps only its first character
      {"m", "[z-a]", false},
      {"dclusr150.bpl", "[d]cl*[0-9].bpl", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("name [") + C.Name + "] mask [" + C.Mask + "]");
    EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Matches);
  }
}

TEST(Masks, MalformedMaskRaisesNamingTheMask) {
  struct {
    const char* Mask;
    const char* Message;
  } Cases[] = {
      {"dcl[abc", "'dcl[abc' is an invalid mask at (8)"},
      {"[", "'[' is an invalid mask at (2)"},
      {"x[]", "'x[]' is an invalid mask at (3)"},
      {"[!]", "'[!]' is an invalid mask at (3)"},
      {"[-a]", "'[-a]' is an invalid mask at (2)"},
      {"[a-]", "'[a-]' is an invalid mask at (3)"},
      {"[a-", "'[a-' is an invalid mask at (3)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mask);
    try {
      MatchesMask("anything", C.Mask);
      ADD_FAILURE() << "no error";
    } catch (const EMaskException& E) {
      EXPECT_EQ(E.GetMessage(), C.Message);
    }
  }
  // The mask is checked before any matching, also against an empty name.
  EXPECT_THROW(MatchesMask("", "*[x"), EMaskException);
}

// A name built to make naive backtracking explode still answers at once.
TEST(Masks, ManyStarsOnALongNameStayLinearPerStar) {
  const String Name(2000, 'a');
  EXPECT_FALSE(MatchesMask(Name, "*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchesMask(Name + "b", "*a*a*a*a*a*a*a*a*b"));
}
