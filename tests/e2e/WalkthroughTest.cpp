// The README's walkthrough is real output: replaying its commands on a fresh
// demo machine must print exactly what it shows, so that a person following
// it sees the same.
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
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

namespace {

const std::string CrashCommand =
    "$ printf 'known\\nquit\\n' | build/release/bin/velmoran-ide --root /tmp/velmoran-crash";

// The lines the README shows under its command for the start after a crash.
std::vector<std::string> ShownCrashStart() {
  std::ifstream In(std::string(VELMORAN_SOURCE_DIR) + "/README.md");
  std::vector<std::string> Lines;
  bool Inside = false;
  for (std::string Line; std::getline(In, Line);) {
    if (Line == CrashCommand) {
      Inside = true;
    } else if (Inside && Line.rfind("```", 0) == 0) {
      break;
    } else if (Inside) {
      Lines.push_back(Line);
    }
  }
  return Lines;
}

}  // namespace

// The README's crash: a session killed with Demo.groupproj open, then the
// start it shows. What the Messages view says goes to standard error, the
// rest to standard output; a terminal shows them together.
TEST_F(DemoMachineTest, ReadmeCrashShowsWhatTheNextStartPrints) {
  const std::vector<std::string> Shown = ShownCrashStart();
  ASSERT_FALSE(Shown.empty()) << "the README shows the start after a crash under: " << CrashCommand;
  const TProgramResult Killed =
      RunUntilKilled({"--root", Root}, "open Demo.groupproj\nprojects\n", "velmoran> projects\n");
  ASSERT_EQ(Killed.Status, KilledStatus) << Killed.Out;
  const TProgramResult Next = RunProgram({"--root", Root}, "known\nquit\n");
  EXPECT_EQ(Next.Status, 0) << Next.Err;
  std::string Out;
  std::string Err;
  for (const std::string& Line : Shown)
    (Line.rfind("[Messages] ", 0) == 0 ? Err : Out) += Line + "\n";
  EXPECT_EQ(Next.Out, Out) << "The README's crash no longer shows what the next start prints: "
                              "kill a session as it says and put the output in.";
  EXPECT_EQ(Next.Err, Err);
}
