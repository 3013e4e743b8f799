#pragma once
// A child process of a test, with pipes for its standard streams, that the
// test may kill at any point the way a crash or a power cut ends a process:
// SIGKILL on POSIX, TerminateProcess on Windows, so nothing of the child's
// shut-down runs. The child is another program (the IDE, run as a user runs
// it) or this test program again, running one child-only test. The system's
// part is in Unix/ and Windows/; the tests that use it are one source for both.
//
//   TChildProcess IDE(ProgramPath(), {"--root", Root}, {.Input = "open A.dproj\n",
//                                                       .KeepInputOpen = true});
//   IDE.ServeUntil([](const std::string& Out) { return Out.find("velmoran> ") != npos; });
//   IDE.Kill();
//   IDE.Wait()                          => KilledStatus
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The exit status of a child that was killed, on both systems: 128 + SIGKILL,
// as a POSIX shell reports it, and the code the Windows kill ends it with.
constexpr int KilledStatus = 128 + 9;

struct TChildOptions {
  std::string Input;  // fed to its standard input
  // The input stays open once Input is written, so that the child waits for
  // more instead of ending at the end of its input; it closes when the child ends.
  bool KeepInputOpen = false;
  // Its standard error joins its output, in the order written.
  bool ErrorIntoOutput = false;
  // Set for the child on top of the test's own environment.
  std::vector<std::pair<std::string, std::string>> Environment;
};

class TChildProcess {
 public:
  // Starts Program with Arguments (UTF-8). Raises std::runtime_error naming
  // the system's reason when it cannot.
  TChildProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                const TChildOptions& Options = {});
  // Kills a child still running, and waits for it.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Serves the child's streams until Stop holds for its output so far, or its
  // output and error have ended. True when Stop held. A child that runs for
  // more than a minute in all is killed: a hang is a failure, not a wait.
  bool ServeUntil(const std::function<bool(const std::string& Out)>& Stop);
  // Ends the child at once; what it wrote before stays to be read.
  void Kill();
  // Serves the streams to their end, waits for the child and gives its exit
  // status: 128 + N when a POSIX signal N ended it, KilledStatus after a kill,
  // -1 when it was killed for running too long.
  int Wait();
  // What the child wrote, CR LF read as LF on Windows so that the text
  // compares as the Linux build's does; whole once Wait has returned (Stop
  // sees the output as it grows).
  const std::string& Out() const;
  const std::string& Err() const;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// --- This test program again, as a child --------------------------------------
// A test that must kill code running in its own process starts this program
// again, running only the test TestChild.Entry with Argument. The child tells
// its parent what it did through ReportToParent, before the kill can come, and
// may end itself at the chosen point with KillThisProcess. CTest never runs the
// suite TestChild on its own (tests/CMakeLists.txt filters it out).
//
//   TEST(TestChild, MakesChanges) {
//     const std::optional<std::string> Root = TestChildArgument();
//     if (!Root) GTEST_SKIP() << "runs only as a test child";
//     ...  ReportToParent("changed");  ...
//   }
//   auto Child = StartTestChild("MakesChanges", Root);
//   Child->ServeUntil([](const std::string& Out) { return ReportsOf(Out).size() >= 3; });

// The environment variable that carries the argument to the child.
inline constexpr const char* TestChildVariable = "VELMORAN_TEST_CHILD";
// The child's argument: what the parent gave StartTestChild; nullopt in a
// process that is no test child.
std::optional<std::string> TestChildArgument();
std::unique_ptr<TChildProcess> StartTestChild(const std::string& Entry,
                                              const std::string& Argument);
// One line (no line break in it) for the parent, in the pipe when this returns.
void ReportToParent(const std::string& Line);
// The lines ReportToParent gave, in order, from the child's output.
std::vector<std::string> ReportsOf(const std::string& Out);
// Ends this process at once, as Kill ends a child.
[[noreturn]] void KillThisProcess();
// The file of the running program, for starting it again.
std::string ThisProgram();
