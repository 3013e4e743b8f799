// Edit and memo boxes: a memo's lines are a live view of its text, and typing
// changes the text the way keys do.
#include <gtest/gtest.h>

#include "TestForm.h"

TEST(MemoLines, TextAndLinesAreOneView) {
  struct {
    const char* Text;
    std::vector<String> Lines;
  } Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},  // a break at the very end starts no line
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"  a  \r\nb", {"  a  ", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},  // lone LF and CR break lines too
  };
  TMemo Memo;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    Memo.SetText(C.Text);
    EXPECT_EQ(Memo.GetLines()->ToVector(), C.Lines);
    EXPECT_EQ(Memo.GetLines()->GetCount(), static_cast<int>(C.Lines.size()));
  }
}

TEST(MemoLines, AnyListSurvivesTheRoundTripThroughTheText) {
  const std::vector<std::vector<String>> Lists = {
      {}, {""}, {"", ""}, {"a", ""}, {"", "a"}, {"  spaced  ", "\t", "x"}, {String(3000, 'w')},
  };
  TMemo Memo;
  for (const auto& List : Lists) {
    SCOPED_TRACE(List.size());
    TStringList Source;
    for (const String& S : List) Source.Add(S);
    Memo.GetLines()->Assign(Source);
    EXPECT_EQ(Memo.GetLines()->ToVector(), List);
  }
}

TEST(MemoLines, ChangesThroughTheListShowInTheTextAndTheOtherWay) {
  TMemo Memo;
  TStrings* Lines = Memo.GetLines();
  Lines->Add("b");
  Lines->Insert(0, "a");
  Lines->Add("");
  EXPECT_EQ(Memo.GetText(), "a\r\nb\r\n\r\n");
  Lines->Put(1, "B");
  Lines->Delete(0);
  EXPECT_EQ(Lines->ToVector(), (std::vector<String>{"B", ""}));
  Memo.SetText("x\r\ny");
  EXPECT_EQ(Lines->Get(1), "y");  // the view, not a copy taken earlier
  EXPECT_EQ(Lines->IndexOf("X"), 0);
  EXPECT_THROW(Lines->Get(2), EStringListError);
  EXPECT_THROW(Lines->Insert(3, "z"), EStringListError);
  EXPECT_THROW(Lines->Delete(-1), EStringListError);
  Lines->Clear();
  EXPECT_EQ(Memo.GetText(), "");
}

TEST(TextBoxes, TypingEnterAndBackspace) {
  TMemo Memo;
  Memo.TypeText("ab");
  Memo.KeyPress(vkReturn);
  Memo.KeyPress(vkReturn);
  Memo.TypeText("c");
  EXPECT_EQ(Memo.GetLines()->ToVector(), (std::vector<String>{"ab", "", "c"}));
  Memo.KeyPress(vkBack);
  Memo.KeyPress(vkBack);  // a line break goes as one
  EXPECT_EQ(Memo.GetText(), "ab\r\n");
  Memo.SetWantReturns(false);
  Memo.KeyPress(vkReturn);
  EXPECT_EQ(Memo.GetText(), "ab\r\n");

  TEdit Edit;
  Edit.SetTextHint("$(PROJECTDIR)");
  EXPECT_EQ(Edit.GetText(), "");  // the hint is never text
  Edit.TypeText("C:\\Bpl\\\xC3\xA9");
  Edit.KeyPress(vkBack);  // one character, two bytes
  EXPECT_EQ(Edit.GetText(), "C:\\Bpl\\");
  Edit.KeyPress(vkReturn);  // a single-line box takes no line break
  EXPECT_EQ(Edit.GetText(), "C:\\Bpl\\");
  EXPECT_FALSE(Edit.WantsReturns());
  EXPECT_TRUE(Memo.GetWordWrap());
}
