// The README's walkthrough is real output: replaying its commands on a fresh
// demo machine must print exactly what it shows, so that a person following
// it sees the same.
#include <fstream>
#include <sstream>

#include "DemoMachineFixture.h"

namespace {

struct TShownSession {
  std::vector<std::string> Arguments;  // after --root DIR
  std::string Input;                   // the lines typed at the prompts
  std::string Output;                  // what the README shows for them
};

const std::string ProgramCommand = "$ build/release/bin/velmoran-ide --root ";

// The sessions of the walkthrough, from its indented transcript lines.
std::vector<TShownSession> ShownSessions() {
  std::ifstream In(std::string(VELMORAN_SOURCE_DIR) + "/README.md");
  std::string Line;
  bool InSection = false;
  std::vector<TShownSession> Sessions;
  while (std::getline(In, Line)) {
    if (Line.rfind("## ", 0) == 0) {
      InSection = Line == "## Walkthrough";
      continue;
    }
    if (!InSection || Line.rfind("    ", 0) != 0) {
      continue;
    }
    Line.erase(0, 4);
    if (Line.rfind(ProgramCommand, 0) == 0) {
      TShownSession Session;
      std::istringstream Words(Line.substr(ProgramCommand.size()));
      std::string Word;
      Words >> Word;  // the machine's directory
      while (Words >> Word) {
        Session.Arguments.push_back(Word);
      }
      Sessions.push_back(Session);
      continue;
    }
    // Before the first session (making the machine), and the banner that only
    // a terminal gets, on standard error.
    if (Sessions.empty() || Line.rfind("$ ", 0) == 0 || Line.rfind("velmoran-ide on ", 0) == 0) {
      continue;
    }
    for (const char* Prompt : {"velmoran> ", "  dialog> "}) {
      if (Line.rfind(Prompt, 0) == 0) {
        Sessions.back().Input += Line.substr(std::string(Prompt).size()) + "\n";
      }
    }
    Sessions.back().Output += Line + "\n";
  }
  return Sessions;
}

}  // namespace

TEST_F(DemoMachineTest, ReadmeWalkthroughShowsWhatTheProgramPrints) {
  const std::vector<TShownSession> Sessions = ShownSessions();
  ASSERT_EQ(Sessions.size(), 2u) << "the walkthrough shows a session and a second one for known";
  for (const TShownSession& Session : Sessions) {
    SCOPED_TRACE(Session.Input);
    std::vector<std::string> Arguments = {"--root", Root};
    Arguments.insert(Arguments.end(), Session.Arguments.begin(), Session.Arguments.end());
    TProgramResult Run = RunProgram(Arguments, Session.Input);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Run.Out, Session.Output)
        << "The README's walkthrough no longer shows what the program prints: run its commands "
           "at a prompt on a fresh demo machine and put the output in.";
  }
}
