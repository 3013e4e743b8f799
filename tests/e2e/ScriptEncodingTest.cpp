// A script is one of the IDE's own files: UTF-8, a byte-order mark allowed,
// and a line in another encoding stops the run before the IDE starts.
#include <gmock/gmock.h>

#include "DemoMachineFixture.h"

using ::testing::HasSubstr;

TEST_F(DemoMachineTest, AScriptIsUtf8AndMayStartWithAByteOrderMark) {
  TProgramResult Run = RunScript(
      "\xEF\xBB\xBF"
      "env OWNER=J\xC3\xB6rg\nenv OWNER\n",
      {"--quiet"});
  EXPECT_EQ(Run.Status, 0) << Run.Out << Run.Err;
  EXPECT_EQ(Run.Out, "velmoran> env OWNER=J\xC3\xB6rg\nvelmoran> env OWNER\nJ\xC3\xB6rg\n");
}

TEST_F(DemoMachineTest, AScriptLineThatIsNotUtf8StopsTheRunBeforeTheIDEStarts) {
  const std::string Registry = ReadHostFile(Root + "/HKCU.reg");
  TProgramResult Run = RunScript("open Demo.groupproj\nenv OWNER=J\xF6rg\n");
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Out, "");
  EXPECT_THAT(Run.Err, HasSubstr("session.txt(2): the line is not UTF-8 text (byte 12 is 0xF6)"));
  EXPECT_EQ(ReadHostFile(Root + "/HKCU.reg"), Registry);
}
