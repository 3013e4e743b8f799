// How a session line splits into words: shell quoting, bent so that Windows
// paths need no doubled backslashes.
#include <gtest/gtest.h>

#include "Tokenizer.h"

// Feeds single lines to TokenizeLine and compares the words it returns, or checks the error it
// throws for a quote left open.
TEST(TokenizerTest, SplitsLinesAsTheSessionReadsThem) {
  struct TCase {
    const char* Line;
    std::vector<std::string> Words;
  };
  // A backslash escapes a following space or quote but stays literal before a letter or at the end
  // of the line. A # starts a comment only where a word would start, and touching pieces join:
  // 'C:\a', "b c" and d make one word.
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
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    EXPECT_EQ(TokenizeLine(Case.Line), Case.Words);
  }
}

TEST(TokenizerTest, UnclosedQuoteIsAnErrorThatSaysHowToEndIt) {
  // In the last line the only later quote is escaped, so it doesn't close the first.
  for (const char* Line : {"open 'C:\\a", "invoke \"Package", "env \"X=\\\""}) {
    SCOPED_TRACE(Line);
    try {
      TokenizeLine(Line);
      // Reached only when nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ECommandSyntaxError& E) {
      EXPECT_NE(E.GetMessage().find("Unclosed"), std::string::npos) << E.GetMessage();
    }
  }
}
