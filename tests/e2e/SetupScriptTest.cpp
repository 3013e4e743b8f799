// scripts/setup.sh as a first run meets it, with apt and dpkg replaced by
// stand-ins that install nothing: a line a package group on the terminal,
// apt's chatter in the log, and a failure shown whole.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SetupScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable string.
    std::string Template = (fs::temp_directory_path() / "velmoran-setup-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Dir = Template;
    fs::create_directory(Dir / "bin");
    // Nothing is installed but cmake; apt says a lot, and fails on Qt when
    // asked to.
    Stub("dpkg-query", "[ \"${@: -1}\" = cmake ] && echo -n 'install ok installed'\nexit 0\n");
    Stub("sudo", "exec \"$@\"\n");
    Stub("apt-get",
         "echo \"apt-get $*\" >>\"$CALLS\"\n"
         "for i in $(seq 40); do echo \"Selecting previously unselected package $i.\"; done\n"
         "case \"$*\" in *qt6-base-dev*) if [ -n \"${FAIL_QT:-}\" ]; then\n"
         "  echo 'E: Unable to locate package qt6-base-dev'; echo 'E: second reason'; exit 100; "
         "fi;;\n"
         "esac\n");
  }
  void TearDown() override { fs::remove_all(Dir); }
  void Stub(const std::string& Name, const std::string& Body) {
    std::ofstream(Dir / "bin" / Name) << "#!/bin/bash\n" << Body;
    fs::permissions(Dir / "bin" / Name, fs::perms::owner_all);
  }
  // The script's standard error (its messages) and its exit status.
  std::pair<std::string, int> Run(const std::string& Environment = "") {
    // The order of redirections matters: 2>&1 first ties standard error to the pipe, then standard
    // output goes to the file. The other way round, both would land in stdout.txt.
    const std::string Command = "cd '" + Dir.string() + "' && env PATH='" + (Dir / "bin").string() +
                                ":/usr/bin:/bin' CALLS=calls.txt " + "VELMORAN_SETUP_LOG='" +
                                (Dir / "setup.log").string() + "' " + Environment + " bash '" +
                                VELMORAN_SOURCE_DIR + "/scripts/setup.sh' 2>&1 >stdout.txt";
    FILE* Shell = popen(Command.c_str(), "r");
    std::string Err;
    char Buffer[4096];
    while (size_t Got = fread(Buffer, 1, sizeof Buffer, Shell)) Err.append(Buffer, Got);
    const int Status = pclose(Shell);
    // -1 lies outside the range of exit statuses, 0 to 255.
    return {Err, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
  }
  // A file that can't be opened reads as an empty string.
  std::string Read(const std::string& Name) const {
    std::ifstream In(Dir / Name);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  fs::path Dir;
};

}  // namespace

TEST_F(SetupScriptTest, SaysOneLineAGroupAndKeepsTheDetailsInTheLog) {
  const auto [Err, Status] = Run();
  EXPECT_EQ(Status, 0) << Err;
  const std::string Log = Dir.string() + "/setup.log";
  EXPECT_EQ(Err,
            "Updating the package index ... done\n"
            "Installing build tools (ninja-build g++ pkg-config) ... done\n"
            "Installing test and benchmark libraries (libgtest-dev libgmock-dev "
            "libbenchmark-dev) ... done\n"
            "Installing libraries (libicu-dev libreadline-dev libcli11-dev libexpat1-dev) ... "
            "done\n"
            "Installing fuzzing (clang libclang-rt-14-dev) ... done\n"
            "Installing code checks (clang-format-14 clang-tidy-14) ... done\n"
            "Installing dialog window (qt6-base-dev fonts-wine) ... done\n"
            "Details are in " +
                Log + ".\n");
  EXPECT_EQ(Read("stdout.txt"), "");
  EXPECT_THAT(Read("setup.log"), HasSubstr("Selecting previously unselected package 40."));
  // The packages are those of today's list, cmake being there already.
  EXPECT_THAT(Read("calls.txt"),
              HasSubstr("install -y --no-install-recommends qt6-base-dev fonts-wine"));
}

TEST_F(SetupScriptTest, AFailedStepIsShownInFullAndStopsTheScript) {
  const auto [Err, Status] = Run("FAIL_QT=1");
  EXPECT_EQ(Status, 100);
  EXPECT_THAT(Err, HasSubstr("Installing dialog window (qt6-base-dev fonts-wine) ... failed "
                             "(exit status 100):\n"));
  // The first line of chatter comes long before the error, so more than the tail is shown.
  EXPECT_THAT(Err, HasSubstr("Selecting previously unselected package 1.\n"));
  EXPECT_THAT(Err, HasSubstr("E: Unable to locate package qt6-base-dev\nE: second reason\n"));
  EXPECT_THAT(Err, HasSubstr("The whole log is in " + Dir.string() + "/setup.log."));
  EXPECT_THAT(Err, Not(HasSubstr("Details are in")));
}

TEST_F(SetupScriptTest, APreparedMachineSaysNothing) {
  // Now every package counts as installed, whatever its name.
  Stub("dpkg-query", "echo -n 'install ok installed'\n");
  const auto [Err, Status] = Run();
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Err, "");
  // Any apt-get call, an index update too, would have created this file.
  EXPECT_FALSE(fs::exists(Dir / "calls.txt"));
}
