// The user guide is followed to the letter: every file it shows is written
// where it says, every command it shows is run in a shell, in page order, and
// must print what the page shows. A user who does what the pages say builds
// the same machine and sees the same switches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

struct TStep {
  std::string File;     // a file to write (relative to the working directory) ...
  std::string Content;  // ... with this content
  std::string Command;  // or a shell command to run ...
  std::string Input;    // ... with the lines typed at its prompts
  std::string Output;   // ... and what it prints
  int Line = 0;         // where the page shows it
};

bool StartsWith(const std::string& S, const std::string& Prefix) { return S.rfind(Prefix, 0) == 0; }

// "`PATH`:" followed by a fenced block is a file; a "console" block holds
// commands ("$ ...") with the lines typed at their prompts and their output.
std::vector<TStep> StepsOf(const fs::path& Page) {
  std::ifstream In(Page);
  std::vector<std::string> Lines;
  for (std::string L; std::getline(In, L);) Lines.push_back(L);
  std::vector<TStep> Steps;
  std::string PendingFile;
  for (size_t I = 0; I < Lines.size(); ++I) {
    const std::string& L = Lines[I];
    if (L.size() > 3 && L.front() == '`' && L.substr(L.size() - 2) == "`:") {
      PendingFile = L.substr(1, L.size() - 3);
      continue;
    }
    if (!StartsWith(L, "```")) {
      if (!L.empty()) PendingFile.clear();
      continue;
    }
    const bool Console = L == "```console";
    std::string Block;
    size_t J = I + 1;
    for (; J < Lines.size() && Lines[J] != "```"; ++J) {
      const std::string& B = Lines[J];
      if (!Console) {
        Block += B + "\n";
      } else if (StartsWith(B, "$ ")) {
        Steps.push_back({"", "", B.substr(2), "", "", static_cast<int>(J + 1)});
      } else if (!Steps.empty() && !StartsWith(B, "velmoran-ide on ")) {
        // The banner goes to a terminal only; the test's input is a pipe.
        for (const char* Prompt : {"velmoran> ", "  dialog> "})
          if (StartsWith(B, Prompt)) Steps.back().Input += B.substr(strlen(Prompt)) + "\n";
        Steps.back().Output += B + "\n";
      }
    }
    if (!Console && !PendingFile.empty())
      Steps.push_back({PendingFile, Block, "", "", "", static_cast<int>(I + 1)});
    PendingFile.clear();
    I = J;
  }
  return Steps;
}

std::string RunInShell(const fs::path& Dir, const TStep& Step) {
  const fs::path InputFile = Dir / ".typed";
  std::ofstream(InputFile, std::ios::binary) << Step.Input;
  const std::string Command = "cd '" + Dir.string() + "' && (" + Step.Command + ") < .typed 2>&1";
  FILE* Shell = popen(Command.c_str(), "r");
  if (Shell == nullptr) return "(no shell)";
  std::string Output;
  char Buffer[4096];
  while (size_t Got = fread(Buffer, 1, sizeof Buffer, Shell)) Output.append(Buffer, Got);
  pclose(Shell);
  std::string WithoutCR;
  for (char C : Output)
    if (C != '\r') WithoutCR += C;
  return WithoutCR;
}

class UserGuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Template = (fs::temp_directory_path() / "velmoran-guide-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Dir = Template;
    // The pages call the program where a release build puts it.
    fs::create_directories(Dir / "build" / "release");
    fs::create_directory_symlink(fs::path(ProgramPath()).parent_path(),
                                 Dir / "build" / "release" / "bin");
  }
  void TearDown() override {
    if (HasFailure()) {
      std::cerr << "The guide's machine of the failed test stays in " << Dir << '\n';
      return;
    }
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
  }
  void Follow(const std::string& PageName) {
    const fs::path Page = fs::path(VELMORAN_SOURCE_DIR) / "docs" / PageName;
    const std::vector<TStep> Steps = StepsOf(Page);
    ASSERT_FALSE(Steps.empty()) << Page;
    for (const TStep& Step : Steps) {
      SCOPED_TRACE(PageName + ":" + std::to_string(Step.Line));
      if (!Step.File.empty()) {
        fs::create_directories((Dir / Step.File).parent_path());
        std::ofstream(Dir / Step.File, std::ios::binary) << Step.Content;
        continue;
      }
      EXPECT_EQ(RunInShell(Dir, Step), Step.Output)
          << "The page no longer shows what `" << Step.Command
          << "` prints: run it as the page says and put the output in.";
    }
  }
  fs::path Dir;
};

}  // namespace

// Two component libraries, three projects, settings written by hand, and the
// switches between them; then the settings page on that same machine.
TEST_F(UserGuideTest, FollowingThePagesGivesWhatTheyShow) {
  Follow("machine.md");
  Follow("settings.md");
}

// A user's own registry export, package files and projects, on a machine of
// its own.
TEST_F(UserGuideTest, TryingItOnYourOwnSetupGivesWhatThePageShows) { Follow("own-setup.md"); }
