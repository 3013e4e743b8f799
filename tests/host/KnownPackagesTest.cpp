// Which Known Packages value a load or unload takes as the package's: worked
// out anew when the files or the environment may have changed since.
#include <filesystem>

#include "HostFixture.h"
#include "System.Win.Registry.h"

using ::testing::ElementsAre;

namespace {

const char* const Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl";

class TKnownPackagesTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    BuildDefaultMachine();
    Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  }

  static void WriteKnown(const String& Name, const String& Data) {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(hostfix::KnownKey, false));
    Reg.WriteString(Name, Data);
  }
};

}  // namespace

TEST_F(TKnownPackagesTest, AValueFollowsItsVariableWithinOneCommand) {
  Machine().SetEnvironment("ACME", "C:\\Acme\\Bpl");
  Machine().AddKnownPackage("$(ACME)\\dclAcme150.bpl", "Acme by a variable");
  StartIDE();
  ASSERT_EQ(Listed().back(), "dclAcme150.bpl");
  // Through the package services, as a module does within one command.
  ASSERT_TRUE(PackageServices()->UnloadPackage("dcldb150.bpl"));
  SetEnvironmentVariable("ACME", "C:\\Elsewhere");
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  EXPECT_THAT(KnownNames(), ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(ACME)\\dclAcme150.bpl"));
  SetEnvironmentVariable("ACME", "C:\\Acme\\Bpl");
  ASSERT_TRUE(PackageServices()->LoadPackage(Acme));
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  EXPECT_THAT(KnownNames(), ElementsAre("$(BDS)\\bin\\dclstd150.bpl"));
}

TEST_F(TKnownPackagesTest, AValueNamingALinkFollowsTheLinkFromOneCommandToTheNext) {
  Machine().MakeDirectory("C:\\Links");
  const String Link = Machine().HostPath("C:\\Links") + "/dclAcmeLink.bpl";
  std::filesystem::create_symlink(Machine().HostPath(Acme), Link);
  StartIDE();
  WriteKnown("C:\\Links\\dclAcmeLink.bpl", "Acme by a link");
  IDE().LoadPackage(Acme);
  // The link's value is the package's: none added.
  EXPECT_EQ(KnownNames().size(), 3u);
  std::filesystem::remove(Link);
  std::filesystem::create_symlink(Machine().HostPath("C:\\Acme\\Bpl\\AcmeR150.bpl"), Link);
  IDE().UnloadPackage(Acme);
  // Another file now: the value stays.
  EXPECT_THAT(KnownNames(), ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl",
                                        "C:\\Links\\dclAcmeLink.bpl"));
}
