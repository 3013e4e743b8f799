// HKCU.reg as the IDE keeps it: read at start, rewritten whole after a change,
// untouched when nothing changed, and a failed save neither loses the change
// nor stops the session.
#include <filesystem>
#include <fstream>

#include "HostFixture.h"
#include "System.Win.Registry.h"
#include "TestFiles.h"

namespace {

TBytes RegEdit5Start() { return {0xFF, 0xFE, 'W', 0}; }  // BOM, then "W" of the header

}  // namespace

TEST_F(THostTest, AUserWrittenUtf8FileStaysAsItIsUntilSomethingChanges) {
  BuildDefaultMachine();
  const String Text =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0\\Known Packages]\r\n"
      "\"$(BDS)\\\\bin\\\\dclstd150.bpl\"=\"Embarcadero Standard Components\"\r\n";
  WriteHostFile(Root() + "/HKCU.reg", Text);
  StartIDE();
  EXPECT_EQ(Listed().back(), "dclstd150.bpl");
  IDE().Restart();
  IDE().Quit();
  TBytes Untouched = Machine().RegistryFileBytes();
  EXPECT_EQ(String(Untouched.begin(), Untouched.end()), Text);

  StartIDE();
  ASSERT_TRUE(PackageServices()->UnloadPackage("dclstd150.bpl"));
  TBytes Saved = Machine().RegistryFileBytes();
  ASSERT_GE(Saved.size(), 4u);
  EXPECT_EQ(TBytes(Saved.begin(), Saved.begin() + 4), RegEdit5Start());
  EXPECT_TRUE(KnownNamesOnDisk().empty());
}

TEST_F(THostTest, AFailedSaveIsShownKeptInMemoryAndWrittenLater) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  TBytes Before = Machine().RegistryFileBytes();
  // A directory where the temporary file must go makes every save fail.
  std::filesystem::create_directory(Root() + "/HKCU.reg.tmp");
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  ASSERT_EQ(IDE().Console().size(), 1u);
  EXPECT_THAT(IDE().Console()[0], ::testing::HasSubstr("The registry could not be saved"));
  EXPECT_EQ(Machine().RegistryFileBytes(), Before);  // the old file is intact
  EXPECT_EQ(KnownNames().back(), "C:\\Acme\\Bpl\\dclAcme150.bpl");
  std::filesystem::remove(Root() + "/HKCU.reg.tmp");
  IDE().Quit();
  EXPECT_EQ(KnownNamesOnDisk().back(), "C:\\Acme\\Bpl\\dclAcme150.bpl");
}

TEST_F(THostTest, TheBuilderEditsTheRegistryAsTheIDELeftIt) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  IDE().Quit();
  Machine().AddKnownPackage("C:\\Late\\dclLate150.bpl", "Late");
  EXPECT_THAT(KnownNamesOnDisk(),
              ::testing::ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl",
                                     "C:\\Acme\\Bpl\\dclAcme150.bpl", "C:\\Late\\dclLate150.bpl"));
}
