/*
 * Exercises an in-process block of environment variables that behaves like the Windows one and
 * stays apart from the environment of the Linux process. The block and its observer are
 * process-wide, so the fixture clears the block around each test and detaches the observer
 * afterwards. Changes are checked by letting a recording callback collect them and comparing the
 * whole list.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProcessEnvironment.h"
#include "System.SysUtils.Environment.h"

namespace {

using Block = std::vector<std::pair<String, String>>;

// Each test starts from an empty block and leaves one behind.
class Environment : public ::testing::Test {
 protected:
  void SetUp() override { ClearEnvironmentBlock(); }
  void TearDown() override {
    // The observer goes first, so that emptying the block cannot call into it.
    SetEnvironmentObserver(nullptr);
    ClearEnvironmentBlock();
  }
};

struct TChange {
  String Name, OldValue, NewValue;
  bool operator==(const TChange&) const = default;
};
// Shared by the whole process because Record has no other place to write; a test must empty it
// before it starts recording.
std::vector<TChange> Changes;
void Record(const String& Name, const String& OldValue, const String& NewValue) {
  Changes.push_back({Name, OldValue, NewValue});
}

}  // namespace

TEST_F(Environment, NamesIgnoreCaseAndKeepTheirFirstSpellingAndOrder) {
  EXPECT_TRUE(SetEnvironmentVariable("Path", "C:\\Bin"));
  EXPECT_TRUE(SetEnvironmentVariable("BDSBIN", "C:\\RAD\\bin"));
  EXPECT_TRUE(SetEnvironmentVariable("PATH", "C:\\Bpl;C:\\Bin"));
  EXPECT_EQ(GetEnvironmentVariable("path"), "C:\\Bpl;C:\\Bin");
  EXPECT_EQ(GetEnvironmentVariable("BdsBin"), "C:\\RAD\\bin");
  // The third call replaced only the value: the entry keeps its first place and the spelling
  // "Path".
  EXPECT_EQ(GetEnvironmentBlock(),
            (Block{{"Path", "C:\\Bpl;C:\\Bin"}, {"BDSBIN", "C:\\RAD\\bin"}}));

  // Not ASCII-only: the one comparison of the runtime decides.
  EXPECT_TRUE(SetEnvironmentVariable("\xC3\xA9t\xC3\xA9", "1"));
  EXPECT_EQ(GetEnvironmentVariable("\xC3\x89T\xC3\x89"), "1");
}

TEST_F(Environment, UnsetEmptyAndDeletedVariables) {
  EXPECT_EQ(GetEnvironmentVariable("MISSING"), "");
  EXPECT_FALSE(IsEnvironmentVariableSet("MISSING"));
  EXPECT_TRUE(SetEnvironmentVariable("EMPTY", ""));
  // A missing variable and an empty one both read as "", so only this call tells them apart.
  EXPECT_TRUE(IsEnvironmentVariableSet("empty"));
  EXPECT_EQ(GetEnvironmentVariable("EMPTY"), "");

  EXPECT_TRUE(DeleteEnvironmentVariable("Empty"));
  EXPECT_FALSE(IsEnvironmentVariableSet("EMPTY"));
  EXPECT_FALSE(DeleteEnvironmentVariable("EMPTY"));

  // Names Windows refuses are refused, and leave the block as it was.
  EXPECT_FALSE(SetEnvironmentVariable("", "x"));
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
  EXPECT_EQ(GetEnvironmentBlock(), Block{});
}

TEST_F(Environment, NeverReachesTheLinuxProcessEnvironment) {
  // A value inherited from the shell would make the getenv check fail for the wrong reason.
  UnsetProcessVariable("VELMORAN_ENV_PROBE");
  SetEnvironmentVariable("VELMORAN_ENV_PROBE", "inside");
  EXPECT_EQ(std::getenv("VELMORAN_ENV_PROBE"), nullptr);
  // Nor is the Linux environment read through it.
  SetProcessVariable("VELMORAN_ENV_OUTSIDE", "linux");
  EXPECT_FALSE(IsEnvironmentVariableSet("VELMORAN_ENV_OUTSIDE"));
  UnsetProcessVariable("VELMORAN_ENV_OUTSIDE");
}

TEST_F(Environment, ObserverSeesEveryChangeAndMayReadTheBlock) {
  Changes.clear();
  SetEnvironmentObserver(Record);
  SetEnvironmentVariable("PATH", "C:\\Bin");
  SetEnvironmentVariable("path", "C:\\Bpl;C:\\Bin");
  DeleteEnvironmentVariable("Path");
  DeleteEnvironmentVariable("Path");  // nothing changed, nothing reported
  SetEnvironmentVariable("", "refused");
  // Each change carries the name as that caller spelled it, not as the block stores it. An empty
  // string stands for the old value of a new variable and for the new value of a deleted one.
  EXPECT_EQ(Changes, (std::vector<TChange>{{"PATH", "", "C:\\Bin"},
                                           {"path", "C:\\Bin", "C:\\Bpl;C:\\Bin"},
                                           {"Path", "C:\\Bpl;C:\\Bin", ""}}));

  // Reading the block from inside the callback must not deadlock.
  static String Seen;
  // The lambda captures nothing, so it can reach Seen only because that is static.
  SetEnvironmentObserver([](const String& Name, const String&, const String&) {
    Seen = GetEnvironmentVariable(Name);
  });
  SetEnvironmentVariable("X", "1");
  EXPECT_EQ(Seen, "1");
}
