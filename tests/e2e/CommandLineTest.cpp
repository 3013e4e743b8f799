// The command line of velmoran-ide: what it refuses, with which status and
// message, and that a refused init or demo writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ProgramRun.h"
#include "System.SysUtils.HostPaths.h"
#include "TempDir.h"
#include "TestFiles.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory through Dir, with Temp as its path. Only the full
// folder made in SetUp is there at the start; names such as none, x or machine do not exist until
// a test or the program makes them.
class CommandLineTest : public ::testing::Test {
 protected:
  // One file serves several refusals: full exists, is not empty and holds no ide.ini, while
  // keep.txt itself stands for a DIR argument that is a file.
  void SetUp() override { WriteHostFile((Temp / "full" / "keep.txt").string(), "mine"); }
  TTempDir Dir{"velmoran-cli"};
  // Members are initialised in the order they are declared, so this must stay below Dir, whose
  // path it reads.
  fs::path Temp = Dir.Path();
};

}  // namespace

// Status 1 goes with a well-formed request that the state of the disk rules out, status 2 with a
// command line that is wrong in itself: a missing DIR, an unknown word or options that do not go
// together.
TEST_F(CommandLineTest, RefusesWhatItCannotDoWithAStatusAndAMessage) {
  const std::string Full = (Temp / "full").string();
  struct TCase {
    std::vector<std::string> Arguments;
    int Status;
    std::string Says;
  };
  // The two --root cases differ in that none does not exist while full does, yet both must be told
  // that ide.ini is missing.
  const TCase Cases[] = {
      {{"--root", (Temp / "none").string()}, 1, "ide.ini is missing"},
      {{"--root", Full}, 1, "ide.ini is missing"},
      {{"init", Full}, 1, "is not empty"},
      {{"init", "--empty", Full}, 1, "is not empty"},
      {{"demo", Full}, 1, "is not empty"},
      {{"init", (Temp / "full" / "keep.txt").string()}, 1, "is a file"},
      {{"init"}, 2, "DIR"},
      {{"frobnicate"}, 2, "frobnicate"},
      {{"--frobnicate"}, 2, "frobnicate"},
      {{"demo", "--root", Full}, 2, "do not go with demo"},
      {{"init", (Temp / "x").string(), "--script", "s.txt"}, 2, "do not go with demo or init"},
  };
  for (const TCase& Case : Cases) {
    std::string Line;
    for (const std::string& Argument : Case.Arguments) {
      Line += Argument + " ";
    }
    SCOPED_TRACE(Line);
    TProgramResult Run = RunProgram(Case.Arguments);
    EXPECT_EQ(Run.Status, Case.Status);
    EXPECT_THAT(Run.Err, HasSubstr(Case.Says));
    // A refusal speaks on the error stream only, so a caller that captures standard output gets
    // nothing to mistake for a result.
    EXPECT_EQ(Run.Out, "");
  }
  // Nothing was written into the directory that held the user's file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Temp / "full"), fs::directory_iterator()), 1);
  // The init for x was refused for its --script option, so the options have to be checked before
  // the directory is made.
  EXPECT_FALSE(fs::exists(Temp / "x"));
}

// The two paths fail differently: nope.txt does not exist, whereas full is a directory, which
// Linux lets a program open for reading and refuses only at the read itself. A check of the open
// alone would miss the second.
TEST_F(CommandLineTest, ScriptThatCannotBeReadIsNamed) {
  const std::string Root = (Temp / "machine").string();
  // Without a machine the sessions below would also end with status 1, but over the missing
  // ide.ini, so the test stops here if init fails.
  ASSERT_EQ(RunProgram({"init", Root}).Status, 0);
  for (const fs::path& Script : {Temp / "nope.txt", Temp / "full"}) {
    SCOPED_TRACE(Script.string());
    TProgramResult Run = RunProgram({"--root", Root, "--script", Script.string()});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_THAT(Run.Err, HasSubstr("cannot read the script " + Script.string()));
  }
}

TEST_F(CommandLineTest, HelpListsTheWaysToRunIt) {
  TProgramResult Run = RunProgram({"--help"});
  EXPECT_EQ(Run.Status, 0);
  for (const char* Word : {"--root", "--script", "--quiet", "demo", "init"}) {
    EXPECT_THAT(Run.Out, HasSubstr(Word)) << Word << " in:\n" << Run.Out;
  }
}

// The version a user is told is the one the add-in shows in the IDE.
TEST_F(CommandLineTest, VersionIsTheAddinsAsItsAboutBoxShowsIt) {
  TProgramResult Version = RunProgram({"--version"});
  EXPECT_EQ(Version.Status, 0) << Version.Err;
  const std::string Machine = (Temp / "machine").string();
  // The add-in's own text is only to be had from a session, so a machine is made just to run about
  // on it.
  ASSERT_EQ(RunProgram({"init", "--empty", Machine}).Status, 0);
  WriteHostFile((Temp / "about.txt").string(), "about\nquit\n");
  TProgramResult About =
      RunProgram({"--root", Machine, "--quiet", "--script", (Temp / "about.txt").string()});
  const size_t At = About.Out.find("Package Velmoran V");
  ASSERT_NE(At, std::string::npos) << About.Out;
  // From skips the caption but not the V, so a text such as Package Velmoran V1.0.5 followed by a
  // quote, blank or line end leaves V1.0.5 in Shown. With none of these behind it, Shown runs to
  // the end of the output.
  const size_t From = At + std::string("Package Velmoran ").size();
  const std::string Shown = About.Out.substr(From, About.Out.find_first_of("\" \n", From) - From);
  // The blank after Shown makes the match end with the version: V1.0 would not be found in V1.0.5.
  EXPECT_THAT(Version.Out, HasSubstr("PackageVelmoran add-in " + Shown + " ")) << Version.Out;
}

TEST_F(CommandLineTest, InitSaysWhatItMadeWithAHintThatWorksAsPrinted) {
  // A blank and a single quote: both break a hint printed as it stands. The
  // program is not on PATH, so the hint must name it as it was called.
  for (bool Empty : {false, true}) {
    SCOPED_TRACE(Empty);
    const std::string Dir = (Temp / (Empty ? "my empty machine's" : "my machine's")).string();
    std::vector<std::string> Arguments = {"init", Dir};
    // Inserting at the second place gives init --empty DIR, with the directory still last.
    if (Empty) Arguments.insert(Arguments.begin() + 1, "--empty");
    TProgramResult Init = RunProgram(Arguments);
    ASSERT_EQ(Init.Status, 0) << Init.Err;
    EXPECT_EQ(Init.Err, "");
    const std::string Marker = "; start a session on it with: ";
    const size_t At = Init.Out.find(Marker);
    ASSERT_NE(At, std::string::npos) << Init.Out;
    const size_t From = At + Marker.size();
    const std::string Hint = Init.Out.substr(From, Init.Out.find('\n', From) - From);
    // The hint goes through a real shell, which tests its quoting. The piped line is the session's
    // only input, so it ends by itself after known; the error stream is merged in because popen
    // reads standard output alone.
    const std::string Command = "echo known | env PATH=/usr/bin:/bin " + Hint + " 2>&1";
    FILE* Shell = popen(Command.c_str(), "r");
    ASSERT_NE(Shell, nullptr);
    std::string Output;
    char Buffer[4096];
    while (size_t Got = fread(Buffer, 1, sizeof Buffer, Shell)) Output.append(Buffer, Got);
    // The shell reports the status of the last command in the pipe, which is the session and not
    // echo. The output is read to its end first, so the program cannot stall on a full pipe or be
    // cut off by an early close.
    EXPECT_EQ(pclose(Shell), 0) << Command << "\n" << Output;
    // Both machines have the add-in installed and listed.
    EXPECT_NE(Output.find("\\Bpl\\PackageVelmoran.bpl=Package Velmoran"), std::string::npos)
        << Output;
  }
}

// Letters beyond ASCII, some outside every ANSI code page that holds the
// others: each machine is made where it was asked for, under that name and no
// other, and a session on it reads a script from such a folder and saves the
// machine's HKCU.reg in place.
TEST_F(CommandLineTest, DirectoriesAndScriptsMayBeNamedInAnyLetters) {
  // Spelled as UTF-8 bytes, so the encoding of this source file plays no part.
  const std::string Letters = " J\xC3\xB6rg \xCE\xA9 \xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82";
  const auto Dir = [&](const std::string& Name) {
    return Utf8FromPath(Temp) + "/" + Name + Letters;
  };
  const std::string Demo = Dir("demo"), Machine = Dir("machine"), Empty = Dir("empty");
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Says;
  };
  // The directory comes last in each case, because the loop takes Arguments.back() as the place to
  // look for ide.ini.
  const TCase Cases[] = {
      {{"init", Machine}, "Made a demo machine in " + Machine + ";"},
      {{"init", "--empty", Empty}, "Made a machine with only the IDE and the add-in in " + Empty},
      {{"demo", "--quiet", Demo}, "Demo machine: " + Demo + "\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.front() + " " + Case.Arguments.back());
    TProgramResult Run = RunProgram(Case.Arguments);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    // The streams are joined since the cases do not settle which of them carries the message.
    EXPECT_THAT(Run.Out + Run.Err, HasSubstr(Case.Says));
    EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(Case.Arguments.back()) / "ide.ini"));
  }
  std::vector<std::string> Made;
  for (const auto& Entry : fs::directory_iterator(Temp))
    Made.push_back(Utf8FromPath(Entry.path().filename()));
  // A directory is listed in no particular order. Comparing the whole sorted list also catches a
  // second folder made under a garbled name; full comes from SetUp.
  std::sort(Made.begin(), Made.end());
  EXPECT_EQ(Made, (std::vector<std::string>{"demo" + Letters, "empty" + Letters, "full",
                                            "machine" + Letters}));

  // The scripts folder is made only now, as it would otherwise turn up in the list compared above.
  const std::string Script = Dir("scripts") + "/session" + Letters + ".txt";
  WriteHostFile(Script,
                "unload C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl\\"
                "dclTesseraGridExport3_150.bpl\n");
  const std::string Registry = ReadHostFile(Machine + "/HKCU.reg");
  TProgramResult Run = RunProgram({"--root", Machine, "--script", Script});
  EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  EXPECT_THAT(Run.Out, HasSubstr("# the IDE starts on "));
  EXPECT_THAT(Run.Out, HasSubstr("machine" + Letters + "\n"));
  const std::string Saved = ReadHostFile(Machine + "/HKCU.reg");
  // An emptied file would differ from Registry too and pass the next check.
  EXPECT_FALSE(Saved.empty());
  EXPECT_NE(Saved, Registry) << "the unload was not saved in the machine's HKCU.reg";
}

TEST_F(CommandLineTest, AMissingInstallationSuggestsBothKindsOfInit) {
  TProgramResult Run = RunProgram({"--root", (Temp / "full").string()});
  EXPECT_EQ(Run.Status, 1);
  // Neither search can be met by the other's text, since --empty stands between init and DIR in
  // one of them. ProgramPath() in front requires suggestions that name the program by the path it
  // was run with.
  EXPECT_NE(Run.Err.find(ProgramPath() + " init --empty DIR"), std::string::npos) << Run.Err;
  EXPECT_NE(Run.Err.find(ProgramPath() + " init DIR"), std::string::npos) << Run.Err;
}
