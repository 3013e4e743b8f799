// Start-up and shut-down on a machine root: what gets loaded, in which order,
// what the console says about failures, and that HKCU.reg is left alone when
// nothing changed.
#include <cstdio>
#include <filesystem>

#include "HostFixture.h"
#include "RootLock.h"

using ::testing::ElementsAre;

namespace {

// Ten packages: the IDE's three runtime packages, four IDE design packages,
// and a third-party runtime package, design package and a design package
// built on both.
void BuildTenPackageMachine(TMachineBuilder& M) {
  M.AddIDEPackages();
  for (const char* Name : {"dclstd150", "dcldb150", "dclie150", "dclnet150"})
    M.AddIDEDesignPackage(String(Name) + ".bpl", Name, String("IDE ") + Name);
  M.AddPackage("C:\\Acme\\Bpl\\AcmeR150.bpl", "AcmeR", "Acme Runtime", true, false, {"rtl150.bpl"});
  M.AddPackage("C:\\Acme\\Bpl\\dclAcme150.bpl", "dclAcme", "Acme Components", false, false,
               {"designide150.bpl", "AcmeR150.bpl"});
  M.AddPackage("C:\\Acme\\Bpl\\dclAcmeDB150.bpl", "dclAcmeDB", "Acme Data", false, false,
               {"dclAcme150.bpl", "dcldb150.bpl"});
  M.SetEnvironment("PATH", "C:\\Windows\\System32;$(BDSBIN);C:\\Acme\\Bpl");
  M.AddKnownPackage("C:\\Acme\\Bpl\\dclAcmeDB150.bpl", "Acme Data");
}

}  // namespace

TEST_F(THostTest, StartsTenPackagesCoreFirstThenKnownInKeyOrder) {
  BuildTenPackageMachine(Machine());
  TBytes Before = Machine().RegistryFileBytes();
  StartIDE();
  // dclAcmeDB150 pulls in its requirements, which are listed before it.
  EXPECT_THAT(Listed(), ElementsAre("rtl150.bpl", "vcl150.bpl", "designide150.bpl", "dclstd150.bpl",
                                    "dcldb150.bpl", "dclie150.bpl", "dclnet150.bpl", "AcmeR150.bpl",
                                    "dclAcme150.bpl", "dclAcmeDB150.bpl"));
  EXPECT_TRUE(IDE().Console().empty()) << IDE().Console().front();
  // Start-up leaves Known Packages alone: the pulled-in design package is not added.
  EXPECT_EQ(KnownNames().size(), 5u);
  IDE().Quit();
  EXPECT_FALSE(IDE().IsRunning());
  EXPECT_EQ(Machine().RegistryFileBytes(), Before);
}

TEST_F(THostTest, PackageRecordsCarryFileNamesFlagsAndRequiringPackages) {
  BuildTenPackageMachine(Machine());
  StartIDE();
  std::vector<TPackageRecord> Packages = IDE().Packages();
  const TPackageRecord& Rtl = Packages[0];
  EXPECT_EQ(Rtl.FileName, String(hostfix::Bin) + "\\rtl150.bpl");
  EXPECT_EQ(Rtl.Name, "rtl");
  EXPECT_TRUE(Rtl.RunOnly);
  EXPECT_TRUE(Rtl.IDEPackage);
  const String Bin = String(hostfix::Bin) + "\\";
  EXPECT_THAT(Rtl.RequiredBy,
              ElementsAre(Bin + "vcl150.bpl", Bin + "designide150.bpl", Bin + "dclstd150.bpl",
                          Bin + "dcldb150.bpl", Bin + "dclie150.bpl", Bin + "dclnet150.bpl",
                          "C:\\Acme\\Bpl\\AcmeR150.bpl"));
  const TPackageRecord& Acme = Packages[8];
  EXPECT_EQ(Acme.FileName, "C:\\Acme\\Bpl\\dclAcme150.bpl");
  EXPECT_FALSE(Acme.RunOnly);
  EXPECT_FALSE(Acme.IDEPackage);
  EXPECT_THAT(Acme.RequiredBy, ElementsAre("C:\\Acme\\Bpl\\dclAcmeDB150.bpl"));
}

TEST_F(THostTest, QuotesFileNamesWithBlanksOnlyWhenConfigured) {
  BuildTenPackageMachine(Machine());
  Machine().SetOption("QuoteFileNames", "1");
  StartIDE();
  std::vector<TPackageRecord> Packages = IDE().Packages();
  EXPECT_EQ(Packages[0].FileName, "\"" + String(hostfix::Bin) + "\\rtl150.bpl\"");
  EXPECT_EQ(Packages[8].FileName, "C:\\Acme\\Bpl\\dclAcme150.bpl");
  // The quoted name is what the package services accept back.
  EXPECT_FALSE(PackageServices()->UnloadPackage(Packages[0].FileName));  // still required
  EXPECT_TRUE(PackageServices()->UnloadPackage(Packages[9].FileName));
}

TEST_F(THostTest, StartUpReportsAFailingPackageAndLoadsTheRest) {
  BuildTenPackageMachine(Machine());
  Machine().AddKnownPackage("C:\\Gone\\dclGone150.bpl", "Gone");
  Machine().AddPackage("C:\\Acme\\Bpl\\dclLate150.bpl", "dclLate", "Late", false, false,
                       {"rtl150.bpl"});
  Machine().AddKnownPackage("C:\\Acme\\Bpl\\dclLate150.bpl", "Late");
  StartIDE();
  ASSERT_EQ(IDE().Console().size(), 1u);
  EXPECT_EQ(
      IDE().Console()[0],
      "Can't load package C:\\Gone\\dclGone150.bpl.\nThe specified module could not be found.");
  EXPECT_EQ(Listed().back(), "dclLate150.bpl");
  // A failed start-up load does not drop the Known Packages value either.
  EXPECT_EQ(KnownNames().size(), 7u);
}

TEST_F(THostTest, ExpandsEnvironmentInOrderAndRestartsOnTheSameRoot) {
  BuildTenPackageMachine(Machine());
  Machine().SetEnvironment("TOOLS", "$(BDS)\\tools;$(UNSET)");
  StartIDE();
  EXPECT_EQ(GetEnvironmentVariable("bdsbin"),
            "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin");
  EXPECT_EQ(GetEnvironmentVariable("TOOLS"),
            "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\tools;$(UNSET)");
  EXPECT_EQ(GetCurrentDir(), "C:\\Users\\Public\\Documents");
  ASSERT_TRUE(PackageServices()->UnloadPackage("dclAcmeDB150.bpl"));
  IDE().Restart();
  // The unload was remembered in Known Packages, so neither it nor what it
  // pulled in comes back.
  EXPECT_EQ(Listed().size(), 7u);
}

// Each IDE writes HKCU.reg whole from its own memory, so a second IDE on the
// same root would put back what the first had changed: it is refused. The
// other IDE here is a second lock on the root, as another process takes it.
TEST_F(THostTest, OneIDEAtATimeOnAMachineRoot) {
  BuildTenPackageMachine(Machine());
  TRootLock Other;
  StartIDE();
  EXPECT_THROW(Other.Acquire(Root()), EIDECommandError);
  IDE().Quit();
  ASSERT_NO_THROW(Other.Acquire(Root()));
  TBytes Registry = Machine().RegistryFileBytes();
  try {
    StartIDE();
    ADD_FAILURE() << "started";
  } catch (const EIDECommandError& E) {
    EXPECT_THAT(E.GetMessage(), ::testing::HasSubstr("Another IDE is running on " + Root()));
  }
  EXPECT_FALSE(IDE().IsRunning());
  EXPECT_FALSE(BorlandIDEServices);
  EXPECT_EQ(Machine().RegistryFileBytes(), Registry);
  Other.Release();
  EXPECT_NO_THROW(StartIDE());
}

TEST_F(THostTest, MalformedInstallationFilesNameFileAndLine) {
  struct TCase {
    const char* What;
    std::function<void(TMachineBuilder&)> Spoil;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"line without =",
       [](TMachineBuilder& M) { M.WriteIdeIni("[IDE]\nBinDir=C:\\B\nnonsense\n"); },
       "ide.ini(3): expected NAME=VALUE"},
      {"bad number", [](TMachineBuilder& M) { M.WriteIdeIni("[IDE]\n\nFirstNotifierIndex=one\n"); },
       "ide.ini(3): FirstNotifierIndex must be a whole number"},
      {"bad flag", [](TMachineBuilder& M) { M.WriteIdeIni("[IDE]\nQuoteFileNames=yes\n"); },
       "ide.ini(2): QuoteFileNames must be 0 or 1"},
      {"missing", [](TMachineBuilder& M) { std::remove((M.GetRootDir() + "/ide.ini").c_str()); },
       "ide.ini\". The file does not exist."},
      {"no section", [](TMachineBuilder& M) { M.WriteIdeIni("; empty\n"); },
       "ide.ini(1): the file has no [IDE] section"},
      {"relative current directory",
       [](TMachineBuilder& M) { M.WriteIdeIni("[IDE]\nCurrentDir=Projects\n"); },
       "ide.ini(2): CurrentDir must be a full path, got 'Projects'"},
      {"empty registry key", [](TMachineBuilder& M) { M.WriteIdeIni("[IDE]\nRegistryKey=\n"); },
       "ide.ini(2): RegistryKey must name a key"},
      {"unknown code page",
       [](TMachineBuilder& M) { M.WriteIdeIni("[IDE]\nAnsiCodePage=99999\n"); },
       "ide.ini(2): AnsiCodePage 99999 is not a code page"},
      {"registry is a directory",
       [](TMachineBuilder& M) {
         std::string P = M.GetRootDir() + "/HKCU.reg";
         std::remove(P.c_str());
         std::filesystem::create_directory(P);
       },
       "HKCU.reg\". It is a directory, not a file."},
      {"registry",
       [](TMachineBuilder& M) {
         TBytes Bad{'R', 'E', 'G', 'E', 'D', 'I', 'T', '4', '\n', '\n', 'x', 'y', 'z', '\n'};
         std::string P = M.GetRootDir() + "/HKCU.reg";
         FILE* F = fopen(P.c_str(), "wb");
         fwrite(Bad.data(), 1, Bad.size(), F);
         fclose(F);
       },
       "HKCU.reg"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMachineBuilder M(Root() + "/" + C.What);
    C.Spoil(M);
    TStandInIDE Spoilt(M.GetRootDir());
    try {
      Spoilt.Start();
      ADD_FAILURE() << "started";
    } catch (const Exception& E) {
      EXPECT_NE(E.GetMessage().find(C.Expected), String::npos) << "got: " << E.GetMessage();
    }
    EXPECT_FALSE(Spoilt.IsRunning());
    // Nothing of the failed start stays behind: a good IDE starts next.
    EXPECT_FALSE(BorlandIDEServices);
  }
  BuildTenPackageMachine(Machine());
  EXPECT_NO_THROW(StartIDE());
}
