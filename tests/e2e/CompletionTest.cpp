// What Tab offers at the prompts, asked of a session running in this process
// on the demo machine, as the terminal reader asks it while a line is typed.
// Relative paths are taken against the demo's current directory, its Projects.
#include <gmock/gmock.h>

#include <sstream>

#include "DemoMachineFixture.h"
#include "LineReader.h"
#include "Session.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Before each line, asks the session what Tab offers for one half-typed word.
class TAskingReader : public TLineReader {
 public:
  struct TStep {
    String Before;  // the line in front of the word
    String Word;    // the word so far
    String Line;    // then typed in full
  };
  explicit TAskingReader(std::vector<TStep> Steps) : FSteps(std::move(Steps)) {}
  bool ReadLine(const String& /*Prompt*/, String& Line) override {
    if (FNext == FSteps.size()) return false;
    const TStep& Step = FSteps[FNext++];
    Offered.push_back(Session->CompletionWords(Step.Before, Step.Word));
    Line = Step.Line;
    return true;
  }
  bool IsInteractive() const override { return true; }

  TSession* Session = nullptr;
  std::vector<std::vector<String>> Offered;

 private:
  std::vector<TStep> FSteps;
  size_t FNext = 0;
};

}  // namespace

TEST_F(DemoMachineTest, TabOffersWhatTheWordBeingTypedCanBecome) {
  WriteHostFile(HostPath(std::string(Projects) + "\\Kunden Verwaltung\\KundenVerwaltung.dproj"),
                "<Project/>\r\n");
  WriteHostFile(HostPath(std::string(Projects) + "\\Inventory\\notes.txt"), "x\r\n");
  TAskingReader Reader({
      {"", "pa", ""},
      {"open ", "Inv", ""},
      {"open ", "ku", ""},
      {"open ", "Inventory\\", ""},
      {"add ", "D", ""},
      {"open ", "D", ""},
      {"open ", "c:", ""},
      {"open ", "C:\\Users\\Public\\Documents\\Projects\\Bi", ""},
      {"save-as Tools\\Tools.dproj ", "T", ""},
      {"projects ", "x", ""},
      {"help ", "s", ""},
      {"unload ", "dclT", ""},
      {"invoke ", "pa", ""},
      {"", "", "open Demo.groupproj"},
      {"", "", "invoke \"Package Velmoran\""},
      {"", "c", ""},
      {"set ", "", ""},
      {"focus ", "req", ""},
      {"set Required ", "x", "cancel"},
  });
  std::ostringstream Out;
  std::ostringstream Err;
  TStandInIDE IDE(Root);
  TSessionOptions Options;
  Options.Quiet = true;
  TSession Session(IDE, Reader, Out, Err, Options);
  Reader.Session = &Session;
  ASSERT_EQ(Session.Run(), 0) << Err.str();
  const auto& O = Reader.Offered;
  ASSERT_EQ(O.size(), 19u);
  EXPECT_THAT(O[0], ElementsAre("packages"));
  EXPECT_THAT(O[1], ElementsAre("Inventory\\"));
  EXPECT_THAT(O[2], ElementsAre("Kunden Verwaltung\\"));
  // Folders and the files of the kind the command takes, nothing else.
  EXPECT_THAT(O[3], ElementsAre("Inventory\\Inventory.dproj", "Inventory\\Packages\\"));
  EXPECT_THAT(O[4], IsEmpty());  // add takes projects only
  EXPECT_THAT(O[5], ElementsAre("Demo.groupproj"));
  EXPECT_THAT(O[6], ElementsAre("c:\\"));
  EXPECT_THAT(O[7], ElementsAre("C:\\Users\\Public\\Documents\\Projects\\Billing\\"));
  EXPECT_THAT(O[8], ElementsAre("Tools\\"));
  EXPECT_THAT(O[9], IsEmpty());  // projects takes no argument
  // help knows the dialog's lines as well as the session's commands.
  EXPECT_THAT(O[10], ElementsAre("save-as", "splash", "show", "set", "screenshot"));
  // unload takes what the IDE has loaded.
  EXPECT_THAT(O[11], ElementsAre("dclTesseraGrid3_150.bpl", "dclTesseraGridExport3_150.bpl"));
  // invoke takes the captions of the Project menu.
  EXPECT_THAT(O[12], ElementsAre("Package Velmoran"));
  // At the dialog's prompt: its own lines, and the boxes of the dialog that is up.
  EXPECT_THAT(O[15], ElementsAre("cancel", "close", "check"));
  EXPECT_THAT(O[16], ElementsAre("DefaultPath", "Required", "Forbidden"));
  EXPECT_THAT(O[17], ElementsAre("Required"));
  EXPECT_THAT(O[18], IsEmpty());
}

TEST(QuotedCandidatesTest, WordsWithBlanksAreQuotedAndAFinishedOneIsClosed) {
  struct TCase {
    std::vector<String> Candidates;
    char Quote;
    std::vector<String> Typed;
  };
  const TCase Cases[] = {
      {{"Inventory\\", "Inventory\\App.dproj"}, '\0', {"Inventory\\", "Inventory\\App.dproj"}},
      {{"Kunden Verwaltung\\"}, '\0', {"\"Kunden Verwaltung\\"}},
      // One needs quotes, so all get them: they keep their common beginning.
      {{"Kunden Verwaltung\\", "Kundenliste.dproj"},
       '\0',
       {"\"Kunden Verwaltung\\", "\"Kundenliste.dproj\""}},
      // The user opened the quote; readline closes it on a finished word.
      {{"Kunden Verwaltung\\K.dproj"}, '"', {"Kunden Verwaltung\\K.dproj"}},
      {{"It's.dproj"}, '\0', {"\"It's.dproj\""}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Candidates.front());
    EXPECT_EQ(QuotedCandidates(Case.Candidates, Case.Quote), Case.Typed);
  }
}
