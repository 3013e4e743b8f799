// Loading a package from a folder of its own puts that folder on PATH first,
// because the IDE looks for a package's requirements along PATH only.
#include <gmock/gmock.h>

#include "HandlerFixture.h"
#include "System.SysUtils.h"

using namespace fixture;
using ::testing::ElementsAre;

using TSearchPathTest = THandlerTest;

TEST_F(TSearchPathTest, EachNewFolderGoesInFrontOnce) {
  for (const char* Package :
       {"C:\\P1\\x1.bpl", "C:\\P2\\x2.bpl", "C:\\P1\\x4.bpl", "C:\\P3\\x3.bpl"}) {
    Machine().AddPackage(Package, ExtractFileName(Package), "X", false, false, {"rtl150.bpl"});
  }
  WriteSettings(ProjectA, "",
                {"C:\\P1\\x1.bpl", "C:\\P2\\x2.bpl", "c:\\p1\\x4.bpl", "C:\\P3\\x3.bpl"}, {});
  StartIDE();
  const String Before = GetEnvironmentVariable("PATH");

  Handler().HandleProjectChange(ProjectA);

  EXPECT_EQ(GetEnvironmentVariable("PATH"), "C:\\P3;C:\\P2;C:\\P1;" + Before);
  EXPECT_THAT(PackageCalls(),
              ElementsAre("load x1.bpl", "load x2.bpl", "load x4.bpl", "load x3.bpl"));
}

TEST_F(TSearchPathTest, FolderAlreadyOnPathInOtherCaseLeavesPathAlone) {
  WriteSettings(ProjectA, "", {}, {Acme});
  StartIDE();
  const String Before = GetEnvironmentVariable("PATH");
  Handler().HandleProjectChange(ProjectA);

  // Reloads dclAcme150 from C:\Acme\Bpl, on PATH as C:\ACME\BPL.
  Handler().HandleProjectClose(ProjectA);

  EXPECT_TRUE(IsListed("dclAcme150.bpl"));
  EXPECT_EQ(GetEnvironmentVariable("PATH"), Before);
}

TEST_F(TSearchPathTest, BareNameLeavesPathAlone) {
  // An empty entry in front would make every later load search the current
  // directory first.
  WriteSettings(ProjectA, "", {"+dclBare150.bpl"}, {});
  StartIDE();
  const String Before = GetEnvironmentVariable("PATH");

  Handler().HandleProjectChange(ProjectA);

  EXPECT_THAT(PackageCalls(), ElementsAre("load dclBare150.bpl"));
  EXPECT_TRUE(IsListed("dclBare150.bpl"));
  EXPECT_EQ(GetEnvironmentVariable("PATH"), Before);
}

// Leaving the project takes its folders off again, wherever they stand by
// then; what someone else did to PATH meanwhile stays.
TEST_F(TSearchPathTest, LeavingTheProjectTakesOffOnlyItsOwnFolders) {
  for (const char* Package : {"C:\\P1\\x1.bpl", "C:\\P2\\x2.bpl"})
    Machine().AddPackage(Package, ExtractFileName(Package), "X", false, false, {"rtl150.bpl"});
  WriteSettings(ProjectA, "", {"C:\\P1\\x1.bpl", "C:\\P2\\x2.bpl"}, {});
  StartIDE();
  const String Before = GetEnvironmentVariable("PATH");
  Handler().HandleProjectChange(ProjectA);
  ASSERT_EQ(GetEnvironmentVariable("PATH"), "C:\\P2;C:\\P1;" + Before);
  // Someone puts a folder in front and takes one of the project's away.
  SetEnvironmentVariable("PATH", "C:\\Mine;C:\\P1;" + Before + ";C:\\Last");

  Handler().HandleProjectClose(ProjectA);

  EXPECT_EQ(GetEnvironmentVariable("PATH"), "C:\\Mine;" + Before + ";C:\\Last");
  EXPECT_FALSE(IsListed("x1.bpl"));
}

TEST_F(TSearchPathTest, AnEntryThatNamesNoFileAddsNoFolder) {
  WriteSettings(ProjectA, "", {"C:\\Nowhere\\dclNone150.bpl", "\\Bpl"}, {});
  StartIDE();
  const String Before = GetEnvironmentVariable("PATH");

  Handler().HandleProjectChange(ProjectA);

  EXPECT_THAT(PackageCalls(), ElementsAre("load dclNone150.bpl failed", "load Bpl failed"));
  EXPECT_EQ(GetEnvironmentVariable("PATH"), Before);
}
