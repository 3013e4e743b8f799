// The table behind every prompt: lookup, the argument count, the messages a
// user gets for a line that does not fit, help text, and the did-you-mean.
#include <gtest/gtest.h>

#include "CommandTable.h"

namespace {

// Five rows whose handlers do no real work: they append the row's label and the arguments they got
// to Ran, so a test can tell which row ran, with what, and that a refused line ran none. The
// handlers hold this object's address, so a TTable is to be built where it is used and not copied.
struct TTable {
  TCommandTable Table{"session"};
  std::vector<std::pair<String, TArguments>> Ran;
  TTable() {
    using K = TArgumentKind;
    auto Record = [this](const String& Name) {
      return [this, Name](const TArguments& A) { Ran.emplace_back(Name, A); };
    };
    // The two numbers are the fewest and the most arguments: exactly one here, none or one for
    // packages. The rows that list a project kind are the ones whose usage messages below add the
    // advice on double quotes.
    Table.Add({"open", "PATH", "open a project", 1, 1, {K::ProjectOrGroup}, Record("open")});
    Table.Add({"save-as", "PATH NEW", "save under a new name", 2, 2, {K::Project}, Record("save")});
    // With kRestOfLine as the most, a caption with blanks needs no quotes; the handler gets its
    // words unjoined, as {"Package", "Velmoran"}.
    Table.Add({"invoke", "CAPTION", "choose a menu command", 1, kRestOfLine, {}, Record("invoke")});
    Table.Add({"packages", "[-l]", "list the packages", 0, 1, {}, Record("packages")});
    Table.Add({"quit", "", "end", 0, 0, {}, Record("quit")});
  }
  // A line that is accepted yields "(ran)", so a case that should have been refused fails with a
  // readable difference. An exception of another type is not caught and fails the test.
  String MessageOf(const std::vector<String>& Words) {
    try {
      Table.Execute(Words);
    } catch (const ECommandUsageError& E) {
      return E.GetMessage();
    }
    return "(ran)";
  }
};

}  // namespace

TEST(CommandTableTest, RunsTheRowOfTheWordWithTheWordsAfterIt) {
  TTable T;
  // The word is found whatever its case, while the result shows "open" because the label was fixed
  // when the row was added.
  T.Table.Execute({"OPEN", "App.dproj"});
  T.Table.Execute({"invoke", "Package", "Velmoran"});
  T.Table.Execute({"packages"});
  ASSERT_EQ(T.Ran.size(), 3u);
  EXPECT_EQ(T.Ran[0], (std::pair<String, TArguments>{"open", {"App.dproj"}}));
  EXPECT_EQ(T.Ran[1], (std::pair<String, TArguments>{"invoke", {"Package", "Velmoran"}}));
  EXPECT_EQ(T.Ran[2], (std::pair<String, TArguments>{"packages", {}}));
}

TEST(CommandTableTest, ALineThatDoesNotFitSaysWhatToTypeAndRunsNothing) {
  struct TCase {
    std::vector<String> Words;
    String Message;
  };
  // The suggested line can be built for open because it takes one argument: both words must belong
  // to it and are joined with a blank. For save-as, three words for two places could be divided in
  // two ways, so the general advice stands alone.
  const TCase Cases[] = {
      {{"frobnicate"}, "Unknown session command \"frobnicate\"; type help for the list."},
      {{"opne", "x"},
       "Unknown session command \"opne\"; did you mean open? Type help for the list."},
      {{"pakcages"},
       "Unknown session command \"pakcages\"; did you mean packages? Type help for the list."},
      {{"quit", "now"}, "usage: quit"},
      {{"packages", "-l", "-x"}, "usage: packages [-l]"},
      // A path with blanks typed bare: the line as it should have been.
      {{"open", "Kunden", "Verwaltung\\KundenVerwaltung.dproj"},
       "usage: open PATH. A path that holds blanks goes in double quotes: open \"Kunden "
       "Verwaltung\\KundenVerwaltung.dproj\""},
      {{"open"}, "usage: open PATH. A path that holds blanks goes in double quotes."},
      {{"save-as", "My", "App.dproj", "New.dproj"},
       "usage: save-as PATH NEW. A path that holds blanks goes in double quotes."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Words.front());
    // A new table for each case, so that an empty Ran speaks for this line alone.
    TTable T;
    EXPECT_EQ(T.MessageOf(Case.Words), Case.Message);
    EXPECT_TRUE(T.Ran.empty());
  }
}

TEST(CommandTableTest, HelpLinesAreAlignedOneARow) {
  TTable T;
  // Rows come in the order they were added. The longest left part, "save-as PATH NEW", has 16
  // characters and two blanks after it, so "open PATH" with 9 gets 9 blanks.
  EXPECT_EQ(T.Table.HelpLines(), (std::vector<String>{
                                     "  open PATH         open a project",
                                     "  save-as PATH NEW  save under a new name",
                                     "  invoke CAPTION    choose a menu command",
                                     "  packages [-l]     list the packages",
                                     "  quit              end",
                                 }));
  EXPECT_EQ(DescribeRow(*T.Table.Find("Save-As")),
            (std::vector<String>{"usage: save-as PATH NEW", "  save under a new name"}));
}

TEST(CommandTableTest, NearestWordTakesOnlyASlipOfTheKeys) {
  struct TCase {
    const char* Word;
    const char* Nearest;
  };
  const std::vector<String> Boxes = {"DefaultPath", "Required", "Forbidden"};
  const TCase Cases[] = {
      {"Requird", "Required"},        // a letter left out
      {"requried", "Required"},       // two swapped, another case
      {"Forbiddenn", "Forbidden"},    // one too many
      {"DefualtPth", "DefaultPath"},  // two slips in a long word
      {"Path", ""},                   // too far from anything
      {"xyz", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Word);
    EXPECT_EQ(NearestWord(Case.Word, Boxes), Case.Nearest);
  }
  // Short words: one slip only, and a tie names nothing.
  EXPECT_EQ(NearestWord("bogus", {"focus", "show"}), "");
  // "add" and "and" are each one letter away, so neither is offered. In the line before, "bogus"
  // differs from "focus" in two letters, one too many for a word that short.
  EXPECT_EQ(NearestWord("ad", {"add", "and"}), "");
  EXPECT_EQ(NearestWord("ok", {"ok", "okay"}), "ok");
}
