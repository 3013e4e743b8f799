/*
 * Checks the comma text of a string list in both directions: text split into entries, entries
 * joined into text, and the round trip between them. Split and Join each go through a temporary
 * TStringList, so the cases share no state. The tables fix the edge cases, chiefly empty entries,
 * quotes, blanks and control characters. Splitting accepts more forms than joining produces, so
 * only joining and then splitting is expected to give back the input.
 */
#include <gtest/gtest.h>

#include "System.Classes.h"

namespace {

std::vector<String> Split(const String& Text) {
  TStringList L;
  L.SetCommaText(Text);
  return L.ToVector();
}

String Join(std::initializer_list<String> Items) { return TStringList(Items).GetCommaText(); }

}  // namespace

TEST(CommaText, SplittingTable) {
  struct {
    String Text;
    std::vector<String> Entries;
  } Cases[] = {
      {"", {}},
      {" \t\r\n ", {}},
      {"a,b", {"a", "b"}},
      {"a, b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {",", {"", ""}},
      {"\"\"", {""}},
      {"\"C:\\My Packages\\x.bpl\",y", {"C:\\My Packages\\x.bpl", "y"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"x\"y", {"x", "y"}},  // no comma needed after a closing quote
      {"a\"b", {"a\"b"}},      // a quote inside an unquoted entry is plain text
      {"a, ", {"a"}},          // the comma is not the last character
      {"  a  ,  b  ", {"a", "b"}},
      {"\"unclosed, rest", {"unclosed, rest"}},  // an open quote takes the rest
      {"a,\"", {"a", ""}},
      {String("a\0b", 3), {"a", "b"}},  // NUL separates like a blank instead of hanging
  };
  // The brackets in the trace make leading and trailing blanks visible when a case fails.
  for (const auto& C : Cases) {
    SCOPED_TRACE("comma text: [" + C.Text + "]");
    EXPECT_EQ(Split(C.Text), C.Entries);
  }
}

TEST(CommaText, JoiningTable) {
  EXPECT_EQ(Join({}), "");
  // A lone empty entry must be quoted, as empty text means an empty list. With two or more entries
  // the commas already show the empty ones.
  EXPECT_EQ(Join({""}), "\"\"");
  EXPECT_EQ(Join({"a", "b"}), "a,b");
  EXPECT_EQ(Join({"a", "", "b"}), "a,,b");
  EXPECT_EQ(Join({"", ""}), ",");
  EXPECT_EQ(Join({"a", ""}), "a,");
  EXPECT_EQ(Join({"x y"}), "\"x y\"");
  EXPECT_EQ(Join({"a,b", "q\"t", "tab\there"}), "\"a,b\",\"q\"\"t\",\"tab\there\"");
  EXPECT_EQ(Join({"C:\\Bpl\\x.bpl", "\xC3\xA9.bpl"}), "C:\\Bpl\\x.bpl,\xC3\xA9.bpl");
}

TEST(CommaText, JoinThenSplitGivesBackTheSameEntries) {
  const std::vector<std::vector<String>> Lists = {
      {},
      {""},
      {"", ""},
      {"", "a", ""},
      {"a", "", "", "b"},
      {"C:\\My Packages\\x.bpl", "y"},
      {" lead", "trail ", "\"", "\"\"", ",", "a\"b,c d"},
      {"\x01", "\x1F", String("n\0ul", 4)},
  };
  for (const auto& Entries : Lists) {
    TStringList Source;
    for (const String& S : Entries) Source.Add(S);
    SCOPED_TRACE("joined: [" + Source.GetCommaText() + "]");
    // Compares entries, not text, so quoting may change as long as splitting undoes it.
    EXPECT_EQ(Split(Source.GetCommaText()), Entries);
  }
}

TEST(CommaText, SettingReplacesTheWholeList) {
  TStringList L{"old", "entries"};
  L.SetCommaText("a");
  EXPECT_EQ(L.ToVector(), std::vector<String>{"a"});
  // Empty text leaves no entries at all, not a single empty one.
  L.SetCommaText("");
  EXPECT_EQ(L.GetCount(), 0);
}
