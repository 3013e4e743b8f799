// A session cut short by the signals a shell and a terminal send (SIGINT,
// SIGTERM, SIGHUP, a closed output pipe): the IDE still shuts down as quit does.
#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>

#include "DemoMachineFixture.h"

using ::testing::HasSubstr;

TEST_F(DemoMachineTest, InterruptedOrCutOffSessionStillShutsDownCleanly) {
  // Inventory is active when the session is cut short; had the program died
  // there, Known Packages would have lost Tessera Grid 3 for good.
  std::string Listings;
  for (int I = 0; I < 100; ++I) {
    Listings += "packages -l\n";
  }
  WriteHostFile(Temp + "/long.txt", "open Demo.groupproj\n" + Listings);
  // A dialog's OK with a very long list, and a long script after it.
  std::string Required = "set Required ";
  for (int I = 0; I < 80000; ++I)
    Required +=
        (I > 0 ? "|" : "") + std::string("C:\\Lib\\P") + std::to_string(I) + "\\dclP150.bpl";
  std::string More;
  for (int I = 0; I < 20000; ++I) More += "packages\n";
  WriteHostFile(Temp + "/dialog.txt",
                "open Inventory\\Inventory.dproj\ninvoke \"Package Velmoran\"\n" + Required +
                    "\nok\n" + More);
  struct TCase {
    const char* What;
    const char* Shell;  // P: the program, R: the root, T: the test's directory
  };
  const TCase Cases[] = {
      {"output pipe closed early",
       "\"$P\" --root \"$R\" --quiet --script \"$T/long.txt\" | head -n 1 >/dev/null\n"
       "echo done >\"$T/status\"\n"},
      // SIGTERM, as a background job of a shell ignores SIGINT; both take
      // the same way out.
      {"terminated while reading piped input",
       "rm -f \"$T/in\"; mkfifo \"$T/in\"\n"
       "\"$P\" --root \"$R\" <\"$T/in\" >\"$T/out\" 2>\"$T/err\" &\n"
       "PID=$!\n"
       "exec 3>\"$T/in\"\n"
       "printf 'open Demo.groupproj\\n' >&3\n"
       "i=0\n"
       "until grep -q 'dclTesseraGrid4_150.bpl: ok' \"$T/out\" || [ $i -ge 300 ]; do\n"
       "  sleep 0.1; i=$((i+1))\n"
       "done\n"
       "kill -TERM $PID\n"
       "wait $PID\n"
       "echo $? >\"$T/status\"\n"
       "exec 3>&-\n"},
      // While the add-in works through the dialog's OK, or the commands after.
      {"terminated during long work",
       "\"$P\" --root \"$R\" --script \"$T/dialog.txt\" >\"$T/out\" 2>\"$T/err\" &\n"
       "PID=$!\n"
       "i=0\n"
       "until grep -q 'dialog> ok' \"$T/out\" || [ $i -ge 300 ]; do\n"
       "  sleep 0.1; i=$((i+1))\n"
       "done\n"
       "kill -TERM $PID\n"
       // A session that hangs on is killed after a minute: a hang is a
       // failure, not a wait.
       "( i=0; while [ $i -lt 600 ] && kill -0 $PID; do sleep 0.1; i=$((i+1)); done\n"
       "  kill -KILL $PID ) >/dev/null 2>&1 &\n"
       "wait $PID\n"
       "echo $? >\"$T/status\"\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    WriteHostFile(Temp + "/run.sh", Case.Shell);
    const std::string Command =
        "P='" + ProgramPath() + "' R='" + Root + "' T='" + Temp + "' sh '" + Temp + "/run.sh'";
    // Ignored signals are inherited; the program must meet SIGPIPE as it
    // would from a shell at a terminal.
    auto Previous = signal(SIGPIPE, SIG_DFL);
    int Ran = std::system(Command.c_str());
    signal(SIGPIPE, Previous);
    ASSERT_EQ(Ran, 0);
    const std::string Status = ReadHostFile(Temp + "/status");
    if (Status != "done\n") {
      EXPECT_EQ(Status, "1\n");
      EXPECT_THAT(ReadHostFile(Temp + "/err"), HasSubstr("Interrupted"));
    }
    EXPECT_EQ(Designated(KnownPackagesOnDisk()), Designated(InitialKnownPackages()));
  }
}
