// At a terminal the session reads from a prompt with line editing and
// history; the test plays the person at the keyboard through a pseudo-terminal.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "DemoMachineFixture.h"

namespace {

class TTerminal {
 public:
  explicit TTerminal(const std::vector<std::string>& Arguments) {
    const std::string Path = ProgramPath();
    FChild = forkpty(&FMaster, nullptr, nullptr, nullptr);
    if (FChild == 0) {
      std::vector<char*> Argv{const_cast<char*>(Path.c_str())};
      for (const std::string& Argument : Arguments) {
        Argv.push_back(const_cast<char*>(Argument.c_str()));
      }
      Argv.push_back(nullptr);
      setenv("TERM", "xterm", 1);
      execv(Path.c_str(), Argv.data());
      _exit(127);
    }
  }
  ~TTerminal() {
    if (FChild > 0 && !FReaped) {
      kill(FChild, SIGKILL);
      waitpid(FChild, nullptr, 0);
    }
    if (FMaster >= 0) {
      close(FMaster);
    }
  }
  bool Started() const { return FChild > 0; }

  // Reads until Text has appeared Count times in all output so far (false on
  // timeout or end of output).
  bool WaitFor(const std::string& Text, int Count) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Occurrences(Text) < Count) {
      if (std::chrono::steady_clock::now() > Deadline || !ReadSome()) {
        return false;
      }
    }
    return true;
  }
  void Type(const std::string& Keys) { (void)!write(FMaster, Keys.data(), Keys.size()); }
  // Reads to the end and returns the exit status.
  int Finish() {
    while (ReadSome()) {
    }
    int Status = 0;
    waitpid(FChild, &Status, 0);
    FReaped = true;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }
  int Occurrences(const std::string& Text) const {
    int Count = 0;
    for (size_t At = FOutput.find(Text); At != std::string::npos; At = FOutput.find(Text, At + 1)) {
      ++Count;
    }
    return Count;
  }
  const std::string& Output() const { return FOutput; }
  // The terminal goes away, as when its window is closed: the program gets SIGHUP.
  void HangUp() {
    close(FMaster);
    FMaster = -1;
  }
  void Signal(int Number) { kill(FChild, Number); }
  // The exit status, without reading further output.
  int Wait() {
    int Status = 0;
    waitpid(FChild, &Status, 0);
    FReaped = true;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }

 private:
  bool ReadSome() {
    pollfd Fd{FMaster, POLLIN, 0};
    if (poll(&Fd, 1, 30000) <= 0) {
      return false;
    }
    char Buffer[4096];
    ssize_t N = read(FMaster, Buffer, sizeof Buffer);
    if (N <= 0) {
      return false;
    }
    FOutput.append(Buffer, static_cast<size_t>(N));
    return true;
  }

  int FMaster = -1;
  pid_t FChild = -1;
  bool FReaped = false;
  std::string FOutput;
};

}  // namespace

TEST_F(DemoMachineTest, PromptHasHistoryLineEditingAndCompletion) {
  TTerminal Terminal({"--root", Root});
  ASSERT_TRUE(Terminal.Started());
  const std::string Prompt = "velmoran> ";
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 1)) << Terminal.Output();
  Terminal.Type("kno\t\r");  // Tab completes the command word
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 2)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("=Tessera Grid 3 Export Wizards"), 1) << Terminal.Output();
  Terminal.Type("\x1b[A\r");  // Up brings the last line back
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 3)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("=Tessera Grid 3 Export Wizards"), 2) << Terminal.Output();
  // Editing: type the end first, go to the start of the line (Ctrl-A), put
  // the command word in front.
  Terminal.Type("Inventory\\Inventory.dproj\x01open \r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 4)) << Terminal.Output();
  // A mistake at the prompt is reported and the session goes on.
  Terminal.Type("frobnicate\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 5)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("Unknown session command"), 1) << Terminal.Output();
  Terminal.Type("projects\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 6)) << Terminal.Output();
  EXPECT_EQ(
      Terminal.Occurrences("* C:\\Users\\Public\\Documents\\Projects\\Inventory\\Inventory.dproj"),
      1)
      << Terminal.Output();
  Terminal.Type("\x04");  // Ctrl-D ends the session as quit does
  EXPECT_EQ(Terminal.Finish(), 0) << Terminal.Output();
}

TEST_F(DemoMachineTest, ClosedTerminalOrTerminationStillShutsTheIDEDown) {
  // Inventory is active when the session is cut off; dying there would leave
  // Known Packages without Tessera Grid 3 for good.
  for (bool CloseTerminal : {true, false}) {
    SCOPED_TRACE(CloseTerminal ? "terminal closed" : "SIGTERM");
    TTerminal Terminal({"--root", Root});
    ASSERT_TRUE(Terminal.Started());
    ASSERT_TRUE(Terminal.WaitFor("velmoran> ", 1)) << Terminal.Output();
    Terminal.Type("open Inventory\\Inventory.dproj\r");
    ASSERT_TRUE(Terminal.WaitFor("velmoran> ", 2)) << Terminal.Output();
    ASSERT_EQ(Terminal.Occurrences("dclTesseraGrid4_150.bpl: ok"), 1) << Terminal.Output();
    if (CloseTerminal) {
      Terminal.HangUp();
    } else {
      Terminal.Signal(SIGTERM);
    }
    Terminal.Wait();
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}

TEST_F(DemoMachineTest, ASignalAtThePromptNeverRunsTheHalfTypedLine) {
  // Ctrl-C drops the line and the session goes on; SIGTERM ends the session
  // as quit does. Neither runs what was typed so far.
  const std::string Prompt = "velmoran> ";
  for (int Signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(Signal == SIGINT ? "SIGINT" : "SIGTERM");
    TTerminal Terminal({"--root", Root, "--quiet"});
    ASSERT_TRUE(Terminal.Started());
    ASSERT_TRUE(Terminal.WaitFor(Prompt, 1)) << Terminal.Output();
    Terminal.Type("open Inventory\\Inventory.dpr");
    ASSERT_TRUE(Terminal.WaitFor("Inventory.dpr", 1)) << Terminal.Output();
    Terminal.Signal(Signal);
    if (Signal == SIGINT) {
      ASSERT_TRUE(Terminal.WaitFor(Prompt, 2)) << Terminal.Output();
      Terminal.Type("projects\r");
      ASSERT_TRUE(Terminal.WaitFor(Prompt, 3)) << Terminal.Output();
      Terminal.Type("\x04");
    }
    // A session cut off by a signal says so and ends with status 1.
    EXPECT_EQ(Terminal.Finish(), Signal == SIGINT ? 0 : 1) << Terminal.Output();
    EXPECT_EQ(Terminal.Occurrences("Inventory.dproj"), 0) << Terminal.Output();
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}

TEST_F(DemoMachineTest, TabCompletesProjectPathsAndQuotesThoseWithBlanks) {
  WriteHostFile(HostPath(std::string(Projects) + "\\Kunden Verwaltung\\KundenVerwaltung.dproj"),
                "<Project/>\r\n");
  TTerminal Terminal({"--root", Root, "--quiet"});
  ASSERT_TRUE(Terminal.Started());
  const std::string Prompt = "velmoran> ";
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 1)) << Terminal.Output();
  // The first Tab puts the folder in quotes, the second the project, closing them.
  Terminal.Type("open Ku\t");
  ASSERT_TRUE(Terminal.WaitFor("\"Kunden Verwaltung\\", 1)) << Terminal.Output();
  Terminal.Type("\t\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 2)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("\"Kunden Verwaltung\\KundenVerwaltung.dproj\" "), 1)
      << Terminal.Output();
  Terminal.Type("projects\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 3)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("* " + std::string(Projects) +
                                 "\\Kunden Verwaltung\\KundenVerwaltung.dproj"),
            1)
      << Terminal.Output();
  // A group's path too, and no blank after a folder.
  Terminal.Type("open Dem\t\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 4)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("Demo.groupproj "), 1) << Terminal.Output();
  Terminal.Type("\x04");
  EXPECT_EQ(Terminal.Finish(), 0) << Terminal.Output();
}

TEST_F(DemoMachineTest, SessionAndDialogLinesHaveHistoriesOfTheirOwn) {
  TTerminal Terminal({"--root", Root, "--quiet"});
  ASSERT_TRUE(Terminal.Started());
  const std::string Prompt = "velmoran> ";
  const std::string DialogPrompt = "  dialog> ";
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 1)) << Terminal.Output();
  Terminal.Type("open Inventory\\Inventory.dproj\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 2)) << Terminal.Output();
  Terminal.Type("invoke \"Package Velmoran\"\r");
  ASSERT_TRUE(Terminal.WaitFor(DialogPrompt, 1)) << Terminal.Output();
  // No dialog line yet: Up brings back nothing, not the session's invoke.
  Terminal.Type("\x1b[A\r");
  ASSERT_TRUE(Terminal.WaitFor(DialogPrompt, 2)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("Unknown dialog command"), 0) << Terminal.Output();
  Terminal.Type("show\r");
  ASSERT_TRUE(Terminal.WaitFor(DialogPrompt, 3)) << Terminal.Output();
  Terminal.Type("cancel\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 3)) << Terminal.Output();
  // Up at the session's prompt skips the dialog's lines and brings invoke back;
  // in the dialog it opens again, where Up twice brings show back (cancel is last).
  Terminal.Type("\x1b[A\r");
  ASSERT_TRUE(Terminal.WaitFor(DialogPrompt, 4)) << Terminal.Output();
  Terminal.Type("\x1b[A\x1b[A\r");
  ASSERT_TRUE(Terminal.WaitFor(DialogPrompt, 5)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("dialog \"Package Velmoran\""), 2) << Terminal.Output();
  Terminal.Type("cancel\r");
  ASSERT_TRUE(Terminal.WaitFor(Prompt, 4)) << Terminal.Output();
  EXPECT_EQ(Terminal.Occurrences("Unknown session command"), 0) << Terminal.Output();
  Terminal.Type("\x04");
  EXPECT_EQ(Terminal.Finish(), 0) << Terminal.Output();
}
