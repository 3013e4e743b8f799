// How a session line splits into words: shell quoting, bent so that Windows
// paths need no doubled backslashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Tokenizer.h"

using ::testing::HasSubstr;

// The rows pin down what ends a word. Adjacent quoted and bare pieces join, so 'C:\a'"b c"d is the
// single word C:\ab cd. A # starts a comment only at the beginning of a word, which keeps
// C:\C#\App.dproj whole.
TEST(TokenizerTest, SplitsLinesAsTheSessionReadsThem) {
  struct TCase {
    const char* Line;
    std::vector<std::string> Words;
  };
  const TCase Cases[] = {
      {"open C:\\Work\\App.dproj", {"open", "C:\\Work\\App.dproj"}},
      {"  activate\tC:\\A.dproj  ", {"activate", "C:\\A.dproj"}},
      {"invoke \"Package Velmoran\"", {"invoke", "Package Velmoran"}},
      {"set Required 'C:\\Program Files\\x.bpl|y.bpl' # why",
       {"set", "Required", "C:\\Program Files\\x.bpl|y.bpl"}},
      {"open C:\\My\\ Projects\\App.dproj", {"open", "C:\\My Projects\\App.dproj"}},
      {"env X=it\\'s", {"env", "X=it's"}},
      {"env \"X=say \\\"hi\\\"\"", {"env", "X=say \"hi\""}},
      {"set DefaultPath \"\"", {"set", "DefaultPath", ""}},
      {"open C:\\C#\\App.dproj", {"open", "C:\\C#\\App.dproj"}},
      {"open a#b #c", {"open", "a#b"}},
      {"# only a comment", {}},
      {"", {}},
      {"open 'C:\\a'\"b c\"d", {"open", "C:\\ab cd"}},
      {"open C:\\Dir\\", {"open", "C:\\Dir\\"}},
      // A backslash before the quote that ends the word is the end of a path;
      // anywhere else in double quotes \" is a quote mark.
      {"env \"P=C:\\a b\\\"", {"env", "P=C:\\a b\\"}},
      {"open \"C:\\My Dir\\\" x", {"open", "C:\\My Dir\\", "x"}},
      {"open \"C:\\a\\\\\"", {"open", "C:\\a\\\\"}},
      {"env \"X=\\\"q\\\"\"", {"env", "X=\"q\""}},
      {"env \"X=a\\\"b\\\"c\" d", {"env", "X=a\"b\"c", "d"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    // Comparing whole vectors tells an empty word from no word: set DefaultPath "" must give three
    // words, a blank line none.
    EXPECT_EQ(TokenizeLine(Case.Line), Case.Words);
  }
}

TEST(TokenizerTest, UnclosedQuoteIsAnErrorThatSaysHowToEndIt) {
  // In the third line the \" is followed by y, so it counts as a quote mark and the outer quote
  // stays open.
  for (const char* Line : {"open 'C:\\a", "invoke \"Package", "env \"X=\\\"y"}) {
    SCOPED_TRACE(Line);
    try {
      TokenizeLine(Line);
      // Reached only if nothing was thrown; the failure is not fatal, so the remaining lines are
      // still tried.
      ADD_FAILURE() << "no error";
    } catch (const ECommandSyntaxError& E) {
      EXPECT_THAT(E.GetMessage(), HasSubstr("Unclosed"));
    }
  }
}

TEST(TokenizerTest, UnclosedQuoteAfterAnEscapedOneSaysHowTheBackslashIsRead) {
  try {
    // The x after \" makes it a quote mark instead of the end of the path C:\a\, so the word never
    // closes.
    TokenizeLine("env \"P=C:\\a\\\"x");
    ADD_FAILURE() << "no error";
  } catch (const ECommandSyntaxError& E) {
    EXPECT_THAT(E.GetMessage(), HasSubstr("single quotes"));
  }
}

TEST(TokenizerTest, QuotedWordsReadBackAsThemselves) {
  for (const char* Word :
       {"C:\\a b\\", "say \"hi\"", "a\" b", "it's \\\" x", "#x", "a\\#b", "", "\\", "'", "\" "}) {
    SCOPED_TRACE(Word);
    // The result must be exactly one word, even for the empty string. Double quotes cannot carry
    // a" b: in "a\" b" the space after \" would end the word at a\.
    EXPECT_EQ(TokenizeLine(QuoteWord(Word)), std::vector<std::string>{Word});
  }
}

// Reading back correctly is not enough here, as the exact spelling is compared: bare where
// possible, double quotes around spaces with a final backslash left single, and single quotes once
// the word contains a double quote.
TEST(TokenizerTest, WordsAreQuotedAsAWindowsUserQuotesAPath) {
  struct TCase {
    const char* Word;
    const char* Quoted;
  };
  const TCase Cases[] = {
      {"C:\\Work\\App.dproj", "C:\\Work\\App.dproj"},
      {"Kunden Verwaltung\\App.dproj", "\"Kunden Verwaltung\\App.dproj\""},
      {"C:\\My Work\\", "\"C:\\My Work\\\""},
      {"say \"hi\"", "'say \"hi\"'"},
      {"", "\"\""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Word);
    EXPECT_EQ(QuoteWord(Case.Word), Case.Quoted);
  }
  // The number is the index of the first word to join, so 1 skips the command.
  EXPECT_EQ(JoinWords({"invoke", "Package", "Velmoran"}, 1), "Package Velmoran");
  // An index equal to the word count is allowed and gives an empty string.
  EXPECT_EQ(JoinWords({"set", "Required"}, 2), "");
}
