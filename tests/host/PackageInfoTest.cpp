// What the package services report for a listed package: a caller's
// information stays as it was when asked for, while the list's own follows
// every load and unload, whatever was asked in between.
#include "HostFixture.h"
#include "System.SysUtils.Strings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* const Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl";
const char* const Db = "C:\\Acme\\Space Bpl\\dclAcmeDb150.bpl";

DelphiInterface<IOTAPackageInfo> InfoOf(IOTAPackageServices& S, const String& ShortFileName) {
  for (int I = 0; I < S.GetPackageCount(); ++I)
    if (DelphiInterface<IOTAPackageInfo> Info = S.GetPackage(I);
        SameText(Info->GetShortFileName(), ShortFileName))
      return Info;
  return nullptr;
}

std::vector<String> RequiredBy(IOTAPackageInfo& Info) {
  TStringList List;
  Info.GetRequiredByPackages(&List);
  std::vector<String> Result;
  for (int I = 0; I < List.GetCount(); ++I) Result.push_back(List[I]);
  return Result;
}

std::vector<String> RequiredBy(IOTAPackageServices& S, const String& ShortFileName) {
  DelphiInterface<IOTAPackageInfo> Info = InfoOf(S, ShortFileName);
  return Info ? RequiredBy(*Info) : std::vector<String>{"(not listed)"};
}

class TPackageInfoTest : public THostTest {
 protected:
  // AcmeR150 is required by dclAcme150 and, from a folder with a blank in
  // its name, by dclAcmeDb150.
  IOTAPackageServices& Start(bool Quote) {
    BuildDefaultMachine();
    Machine().AddPackage(Db, "dclAcmeDb", "Acme Data", false, false, {"AcmeR150.bpl"});
    Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
    if (Quote) Machine().SetOption("QuoteFileNames", "1");
    StartIDE();
    FServices = PackageServices();
    return *FServices;
  }

 private:
  DelphiInterface<IOTAPackageServices> FServices;
};

}  // namespace

TEST_F(TPackageInfoTest, HeldInformationKeepsWhatItSaidWhenAskedFor) {
  IOTAPackageServices& S = Start(false);
  ASSERT_TRUE(S.LoadPackage(Acme));
  DelphiInterface<IOTAPackageInfo> Held = InfoOf(S, "AcmeR150.bpl");
  ASSERT_TRUE(S.LoadPackage(Db));
  EXPECT_THAT(RequiredBy(*Held), ElementsAre(Acme));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Acme, Db));

  DelphiInterface<IOTAPackageInfo> Gone = InfoOf(S, "dclAcmeDb150.bpl");
  ASSERT_TRUE(S.UnloadPackage(Db));
  // Readable still, as it was, after the package left the list.
  EXPECT_EQ(Gone->GetFileName(), Db);
  EXPECT_EQ(Gone->GetDescription(), "Acme Data");
  EXPECT_THAT(RequiredBy(*Held), ElementsAre(Acme));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Acme));
}

TEST_F(TPackageInfoTest, RequiredByFollowsEveryChangeWhenNobodyHoldsTheInformation) {
  IOTAPackageServices& S = Start(false);
  ASSERT_TRUE(S.LoadPackage(Acme));
  ASSERT_TRUE(S.LoadPackage(Db));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Acme, Db));
  ASSERT_TRUE(S.UnloadPackage(Db));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Acme));
  ASSERT_TRUE(S.LoadPackage(Db));
  ASSERT_TRUE(S.UnloadPackage(Acme));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Db));
  ASSERT_TRUE(S.LoadPackage(Acme));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Db, Acme));
  EXPECT_THAT(RequiredBy(S, "dclAcme150.bpl"), IsEmpty());
  ASSERT_TRUE(S.UnloadPackage(Db));
  ASSERT_TRUE(S.UnloadPackage(Acme));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), IsEmpty());
  // The listing reports the same.
  for (const TPackageRecord& R : IDE().Packages()) {
    if (R.ShortFileName == "AcmeR150.bpl") {
      EXPECT_THAT(R.RequiredBy, IsEmpty());
    }
  }
}

// Unquoted, the names with a blank are in the tests above.
TEST_F(TPackageInfoTest, RequiringPackagesAreNamedQuotedWhenTheListQuotesThem) {
  IOTAPackageServices& S = Start(true);
  ASSERT_TRUE(S.LoadPackage(Db));
  const String Quoted = AnsiQuotedStr(Db);
  EXPECT_EQ(InfoOf(S, "dclAcmeDb150.bpl")->GetFileName(), Quoted);
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Quoted));
  ASSERT_TRUE(S.LoadPackage(Acme));
  EXPECT_THAT(RequiredBy(S, "AcmeR150.bpl"), ElementsAre(Quoted, Acme));
  // Refused for the quoted name of what requires it.
  EXPECT_FALSE(S.UnloadPackage("AcmeR150.bpl"));
  EXPECT_EQ(IDE().LastUnload().RequiredBy, Quoted);
}
