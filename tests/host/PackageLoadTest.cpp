// Loading and unloading through the package services: where files are looked
// for, the order requirements are listed in, what is refused and how, and
// that a refused or failed call leaves list and registry as they were.
#include <filesystem>

#include "HostFixture.h"
#include "System.Win.Registry.h"

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

TEST_F(THostTest, RequirementsAreLoadedFirstDepthFirst) {
  BuildDefaultMachine();
  Machine().AddPackage("C:\\Lib\\dclTop150.bpl", "dclTop", "Top", false, false,
                       {"rtl150.bpl", "MidR150.bpl", "dclAcme150.bpl"});
  Machine().AddPackage(String(hostfix::Bin) + "\\MidR150.bpl", "MidR", "Mid", true, false,
                       {"LowR150.bpl"});
  Machine().AddPackage(String(hostfix::Bin) + "\\LowR150.bpl", "LowR", "Low", true, false);
  // dclTop150 names dclAcme150 without a folder, so the Acme folder has to be on PATH; MidR150 and
  // LowR150 are found in the bin folder.
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage("C:\\Lib\\dclTop150.bpl"));
  // The first five entries are the ones the IDE loads at start. For dclTop150, rtl150 is already
  // listed, MidR150 first pulls in LowR150, dclAcme150 first pulls in AcmeR150, and dclTop150
  // itself comes last.
  EXPECT_THAT(Listed(), ElementsAre("rtl150.bpl", "vcl150.bpl", "designide150.bpl", "dclstd150.bpl",
                                    "dcldb150.bpl", "LowR150.bpl", "MidR150.bpl", "AcmeR150.bpl",
                                    "dclAcme150.bpl", "dclTop150.bpl"));
  // Every design package the call loaded is known now; runtime ones are not.
  EXPECT_THAT(KnownNames(), ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl",
                                        "C:\\Acme\\Bpl\\dclAcme150.bpl", "C:\\Lib\\dclTop150.bpl"));
}

TEST_F(THostTest, RequirementInItsOwnDirectoryNeedsThatDirectoryOnPath) {
  BuildDefaultMachine();
  StartIDE();
  // AcmeR150.bpl lies next to dclAcme150.bpl, but naming a package by its full path does not make
  // its folder a place to search for requirements.
  const String Expected =
      "Can't load package C:\\Acme\\Bpl\\dclAcme150.bpl.\n"
      "The required package AcmeR150.bpl (required by dclAcme150.bpl) could not be found.";
  EXPECT_EQ(LoadError(*PackageServices(), "C:\\Acme\\Bpl\\dclAcme150.bpl"), Expected);
  EXPECT_EQ(Listed().size(), 5u);
  EXPECT_EQ(KnownNames().size(), 2u);
  // The directory in another letter case still names the folder.
  SetEnvironmentVariable("PATH", GetEnvironmentVariable("PATH") + ";c:\\ACME\\bpl");
  EXPECT_TRUE(PackageServices()->LoadPackage("C:\\Acme\\Bpl\\dclAcme150.bpl"));
  EXPECT_THAT(Listed(), ::testing::Contains("AcmeR150.bpl"));
  // Entry 5 is the first after the IDE's own five, as the requirement goes in ahead of dclAcme150.
  // Its name is put together from the PATH entry and keeps that entry's letter case.
  EXPECT_EQ(IDE().Packages()[5].FileName, "c:\\ACME\\bpl\\AcmeR150.bpl");
}

TEST_F(THostTest, FailedLoadsListNothingAndSayWhy) {
  BuildDefaultMachine();
  Machine().WriteFile("C:\\Odd\\notes.bpl", "[Package]\r\nName=notes\r\njust words\r\n");
  Machine().WriteFile("C:\\Odd\\flag.bpl", "[Package]\r\nName=flag\r\nRunOnly=maybe\r\n");
  Machine().WriteFile("C:\\Odd\\empty.bpl", "");
  // CycA needs CycB and CycB needs CycA. CycB names the loaded rtl150 first, so the cycle is found
  // past a requirement that is already met.
  Machine().AddPackage("C:\\Odd\\CycA.bpl", "CycA", "A", false, false, {"CycB.bpl"});
  Machine().AddPackage("C:\\Odd\\CycB.bpl", "CycB", "B", true, false, {"rtl150.bpl", "CycA.bpl"});
  Machine().AddPackage("C:\\Odd\\Self.bpl", "Self", "S", false, false, {"Self.bpl"});
  // The missing file is two steps down: Deep needs OkR, OkR needs Gone. The message must name OkR
  // as the requirer, and OkR, itself found, must not stay listed.
  Machine().AddPackage("C:\\Odd\\Deep.bpl", "Deep", "D", false, false, {"OkR.bpl"});
  Machine().AddPackage("C:\\Odd\\OkR.bpl", "OkR", "ok", true, false, {"Gone.bpl"});
  // Two ways to clash with the loaded dclstd150.bpl: the first has its file name but another
  // package name, the second another file name but its package name.
  Machine().AddPackage("C:\\Other\\dclstd150.bpl", "dclstd2", "Clash", false, false);
  Machine().AddPackage("C:\\Other\\dclAnother.bpl", "dclstd", "Same name", false, false);
  StartIDE();
  // Lets the requirements in C:\Odd and the bare name CycA.bpl be found, so these loads fail for
  // the intended reason and not because a file is missing.
  SetEnvironmentVariable("PATH", GetEnvironmentVariable("PATH") + ";C:\\Odd");
  TBytes Registry = Machine().RegistryFileBytes();
  std::vector<String> Before = Listed();
  // Expected is a part of the message, Failure the kind kept in LastLoad. The last case is a name
  // made of two quotes: they are taken off, nothing is left, and the message shows an empty name.
  const struct {
    const char* Name;
    const char* Expected;
    TLoadFailure Failure;
  } Cases[] = {
      {"C:\\Nowhere\\x.bpl",
       "Can't load package C:\\Nowhere\\x.bpl.\nThe specified module could not be found.",
       TLoadFailure::NotFound},
      {"NoSuch150.bpl",
       "Can't load package NoSuch150.bpl.\nThe specified module could not be found.",
       TLoadFailure::NotFound},
      {"C:\\Odd\\notes.bpl", "C:\\Odd\\notes.bpl(3): expected NAME=VALUE",
       TLoadFailure::NotAPackage},
      {"C:\\Odd\\flag.bpl", "C:\\Odd\\flag.bpl(3): RunOnly must be 0 or 1",
       TLoadFailure::NotAPackage},
      {"C:\\Odd\\empty.bpl", "is not a valid package", TLoadFailure::NotAPackage},
      {"CycA.bpl", "Its requirements form a cycle: CycA.bpl -> CycB.bpl -> CycA.bpl.",
       TLoadFailure::Cycle},
      {"C:\\Odd\\Self.bpl", "Its requirements form a cycle: Self.bpl -> Self.bpl.",
       TLoadFailure::Cycle},
      {"C:\\Odd\\Deep.bpl",
       "The required package Gone.bpl (required by OkR.bpl) could not be found.",
       TLoadFailure::NotFound},
      {"C:\\Other\\dclstd150.bpl", "A package named dclstd150.bpl is already loaded",
       TLoadFailure::ShortNameListed},
      {"C:\\Other\\dclAnother.bpl", "It contains the package dclstd, which is already loaded",
       TLoadFailure::PackageNameListed},
      {"\"\"", "Can't load package .\nNo file name was given.", TLoadFailure::NoFileName},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Message = LoadError(*PackageServices(), C.Name);
    EXPECT_THAT(Message, HasSubstr(C.Expected));
    // Compared after each case, so a requirement left behind by one failure is caught there and
    // not in a later case.
    EXPECT_EQ(Listed(), Before);
    ASSERT_FALSE(IDE().Trace().empty());
    EXPECT_EQ(IDE().Trace().back().Kind, TTraceKind::Load);
    EXPECT_FALSE(IDE().Trace().back().Ok);
    EXPECT_EQ(IDE().LastLoad().Failure, C.Failure);
    EXPECT_THAT(Message, EndsWith("\n" + IDE().LastLoad().Reason));
  }
  EXPECT_EQ(Machine().RegistryFileBytes(), Registry);
  EXPECT_FALSE(std::filesystem::exists(Root() + "/HKCU.reg.log"));  // no change logged either
}

TEST_F(THostTest, BareNamesAreFoundInBinDirThenAlongPath) {
  BuildDefaultMachine();
  // dclTwice150 exists in First and Second and is taken from First, which comes earlier on PATH.
  // dclBin150 exists in the bin folder and in First; the bin folder is searched before PATH, which
  // the description "bin" shows.
  Machine().AddPackage("C:\\First\\dclTwice150.bpl", "dclTwice", "first", false, false);
  Machine().AddPackage("C:\\Second\\dclTwice150.bpl", "dclTwice", "second", false, false);
  Machine().AddPackage(String(hostfix::Bin) + "\\dclBin150.bpl", "dclBin", "bin", false, false);
  Machine().AddPackage("C:\\First\\dclBin150.bpl", "dclBin", "shadowed", false, false);
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\First;C:\\Second");
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage("dclTwice150.bpl"));
  ASSERT_TRUE(PackageServices()->LoadPackage("DCLBIN150.BPL"));
  std::vector<TPackageRecord> P = IDE().Packages();
  EXPECT_EQ(P[P.size() - 2].FileName, "C:\\First\\dclTwice150.bpl");
  EXPECT_EQ(P.back().Description, "bin");
  // A second load by either spelling finds the listed package.
  size_t Count = P.size();
  // A package already listed counts as loaded: the call returns true and adds no entry, for a full
  // path as for a bare name, and in another letter case.
  EXPECT_TRUE(PackageServices()->LoadPackage("c:\\first\\DCLTWICE150.bpl"));
  EXPECT_TRUE(PackageServices()->LoadPackage("dcltwice150.bpl"));
  EXPECT_EQ(IDE().Packages().size(), Count);
}

TEST_F(THostTest, UnloadRefusalsChangeNothing) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  // The known value makes the IDE load dclAcme150 and with it AcmeR150 at start, and gives the
  // registry comparison a value that a refused unload could wrongly delete.
  Machine().AddKnownPackage("C:\\Acme\\Bpl\\dclAcme150.bpl", "Acme Components");
  StartIDE();
  TBytes Registry = Machine().RegistryFileBytes();
  std::vector<String> Before = Listed();
  const struct {
    const char* Name;
    const char* Why;
    TUnloadRefusal Refusal;
    const char* By;
  } Cases[] = {
      {"AcmeR150.bpl", "required by C:\\Acme\\Bpl\\dclAcme150.bpl", TUnloadRefusal::RequiredBy,
       "C:\\Acme\\Bpl\\dclAcme150.bpl"},
      // The first requiring package in list order: the IDE's own come first.
      {"rtl150.bpl", "required by", TUnloadRefusal::RequiredBy,
       "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\vcl150.bpl"},
      // Same short name, other file.
      {"C:\\Acme\\dclAcme150.bpl", "not loaded", TUnloadRefusal::NotLoaded, ""},
      {"dclNothing.bpl", "not loaded", TUnloadRefusal::NotLoaded, ""},
      {"", "not loaded", TUnloadRefusal::NotLoaded, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A refused unload returns false, where a failed load throws; the reason is left in the trace
    // and in LastUnload.
    EXPECT_FALSE(PackageServices()->UnloadPackage(C.Name));
    EXPECT_EQ(Listed(), Before);
    EXPECT_EQ(IDE().Trace().back().Kind, TTraceKind::Unload);
    EXPECT_FALSE(IDE().Trace().back().Ok);
    EXPECT_THAT(IDE().Trace().back().Detail, HasSubstr(C.Why));
    EXPECT_EQ(IDE().LastUnload().Refusal, C.Refusal);
    EXPECT_EQ(IDE().LastUnload().RequiredBy, C.By);
  }
  EXPECT_EQ(Machine().RegistryFileBytes(), Registry);
  EXPECT_FALSE(std::filesystem::exists(Root() + "/HKCU.reg.log"));  // no change logged either
}

TEST_F(THostTest, UnloadLeavesPulledInRuntimePackagesListed) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  ASSERT_TRUE(PackageServices()->LoadPackage("dclAcme150.bpl"));
  ASSERT_TRUE(PackageServices()->UnloadPackage("DCLACME150.BPL"));
  // Loading dclAcme150 put AcmeR150 in just before it. With dclAcme150 gone, AcmeR150 is the last
  // entry and has not been unloaded along with it.
  EXPECT_EQ(Listed().back(), "AcmeR150.bpl");
  // Nothing requires the runtime package any more.
  EXPECT_TRUE(PackageServices()->UnloadPackage("C:\\Acme\\Bpl\\AcmeR150.bpl"));
}

TEST_F(THostTest, KnownPackagesFollowLoadAndUnloadOnDisk) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  const String Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl";
  ASSERT_TRUE(PackageServices()->LoadPackage(Acme));
  EXPECT_THAT(KnownNamesOnDisk(),
              ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl", Acme));
  EXPECT_EQ(IDE().KnownPackages().back().second, "Acme Components");
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  EXPECT_THAT(KnownNamesOnDisk(),
              ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl"));

  // A value naming the file through a macro designates it too: unloading
  // removes it, loading again writes the plain name only once.
  ASSERT_TRUE(PackageServices()->UnloadPackage("dclstd150.bpl"));
  EXPECT_THAT(KnownNamesOnDisk(), ElementsAre("$(BDS)\\bin\\dcldb150.bpl"));
  ASSERT_TRUE(PackageServices()->LoadPackage("dclstd150.bpl"));
  ASSERT_TRUE(PackageServices()->LoadPackage("dcldb150.bpl"));  // listed: no new value
  // The reloaded dclstd150 gets a new value behind dcldb150, under its expanded path in place of
  // the $(BDS) form.
  EXPECT_THAT(KnownNamesOnDisk(),
              ElementsAre("$(BDS)\\bin\\dcldb150.bpl", String(hostfix::Bin) + "\\dclstd150.bpl"));
  // Each change was traced as a registry write or delete.
  int Writes = 0, Deletes = 0;
  for (const TTraceEvent& E : IDE().Trace()) {
    // The comparison adds 1 when the kind matches and 0 otherwise. The two writes are loading
    // dclAcme150 and reloading dclstd150, the two deletes are unloading them. The load of
    // dcldb150, which was still listed, adds nothing.
    Writes += E.Kind == TTraceKind::RegistryWrite;
    Deletes += E.Kind == TTraceKind::RegistryDelete;
  }
  EXPECT_EQ(Writes, 2);
  EXPECT_EQ(Deletes, 2);
}

// A bare value name is loaded at start from BinDir or along PATH; it stands for
// that file, so unloading the file takes the value with it and the package
// stays away after a restart.
TEST_F(THostTest, ABareKnownNameDesignatesTheFileItLoaded) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  Machine().AddKnownPackage("dclAcme150.bpl", "Acme Components");
  StartIDE();
  ASSERT_THAT(Listed(), ::testing::Contains("dclAcme150.bpl"));
  ASSERT_TRUE(PackageServices()->LoadPackage("C:\\Acme\\Bpl\\dclAcme150.bpl"));  // listed
  ASSERT_TRUE(PackageServices()->UnloadPackage("C:\\Acme\\Bpl\\dclAcme150.bpl"));
  // The bare value is gone although the unload was given the full path.
  EXPECT_THAT(KnownNamesOnDisk(),
              ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl"));
  // A restart loads the known packages from the registry again, so a value left behind would bring
  // the package back.
  IDE().Restart();
  EXPECT_THAT(Listed(), ::testing::Not(::testing::Contains("dclAcme150.bpl")));
}

TEST_F(THostTest, ShutDownUnloadsInReverseAndKeepsKnownPackages) {
  BuildDefaultMachine();
  StartIDE();
  TBytes Registry = Machine().RegistryFileBytes();
  IDE().ClearTrace();
  IDE().Quit();
  std::vector<String> Unloads;
  for (const TTraceEvent& E : IDE().Trace())
    if (E.Kind == TTraceKind::Unload) Unloads.push_back(E.Subject);
  // dclstd150 started before dcldb150, so dcldb150 goes first. The other three packages loaded at
  // start give no unload event.
  EXPECT_THAT(Unloads, ElementsAre(String(hostfix::Bin) + "\\dcldb150.bpl",
                                   String(hostfix::Bin) + "\\dclstd150.bpl"));
  // Quit must not touch the known values: unlike UnloadPackage, which deletes the package's value,
  // it leaves them for the next start.
  EXPECT_EQ(Machine().RegistryFileBytes(), Registry);
}

namespace {

std::vector<String> RequiredByOf(const TStandInIDE& IDE, const String& ShortFileName) {
  for (const TPackageRecord& R : IDE.Packages())
    if (R.ShortFileName == ShortFileName) return R.RequiredBy;
  // A marker in place of an empty list, so a package that is not listed cannot pass for one that
  // nothing requires.
  return {"(not listed)"};
}

}  // namespace

TEST_F(THostTest, RequiringPackagesFollowLoadsAndUnloadsInListOrder) {
  BuildDefaultMachine();
  Machine().AddPackage("C:\\Acme\\Bpl\\dclAcmeDb150.bpl", "dclAcmeDb", "Acme Data", false, false,
                       {"AcmeR150.bpl", "AcmeR150.bpl"});
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  const String Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl", Db = "C:\\Acme\\Bpl\\dclAcmeDb150.bpl";
  ASSERT_TRUE(PackageServices()->LoadPackage(Acme));
  ASSERT_TRUE(PackageServices()->LoadPackage(Db));
  // A requirement named twice still lists the package once.
  EXPECT_THAT(RequiredByOf(IDE(), "AcmeR150.bpl"), ElementsAre(Acme, Db));
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  EXPECT_THAT(RequiredByOf(IDE(), "AcmeR150.bpl"), ElementsAre(Db));
  EXPECT_THAT(RequiredByOf(IDE(), "designide150.bpl"), ::testing::Not(::testing::Contains(Acme)));
  ASSERT_TRUE(PackageServices()->LoadPackage(Acme));
  // Loaded again, dclAcme150 goes to the end of the package list, so it now follows dclAcmeDb150:
  // the order is that of the list and not of the names.
  EXPECT_THAT(RequiredByOf(IDE(), "AcmeR150.bpl"), ElementsAre(Db, Acme));
  ASSERT_TRUE(PackageServices()->UnloadPackage(Db));
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  EXPECT_TRUE(RequiredByOf(IDE(), "AcmeR150.bpl").empty());
  EXPECT_TRUE(PackageServices()->UnloadPackage("AcmeR150.bpl"));
}

TEST_F(THostTest, KnownPackagesSeeWhatOthersWriteWhileTheIDERuns) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  StartIDE();
  const String Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl";
  ASSERT_TRUE(PackageServices()->LoadPackage(Acme));
  {
    // Someone else's spelling of the same file, and a value of its own.
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(hostfix::KnownKey, false));
    // Resolved through "..", this is C:\Acme\Bpl\dclAcme150.bpl in other letters, yet it is a
    // value name of its own in the registry.
    Reg.WriteString("c:\\acme\\BPL\\..\\Bpl\\DCLACME150.bpl", "again");
    Reg.WriteString("C:\\Elsewhere\\x.bpl", "x");
    // Rewriting an existing value changes its data and keeps its place, so the package stays
    // second in the list checked below.
    Reg.WriteString(Acme, "Acme, renamed");
    ASSERT_TRUE(Reg.DeleteValue("$(BDS)\\bin\\dcldb150.bpl"));
  }
  // The names come from the registry as it stands now, so the deleted dcldb150 value is missing
  // although the test unloaded no package.
  EXPECT_THAT(KnownNames(),
              ElementsAre("$(BDS)\\bin\\dclstd150.bpl", Acme,
                          "c:\\acme\\BPL\\..\\Bpl\\DCLACME150.bpl", "C:\\Elsewhere\\x.bpl"));
  EXPECT_EQ(IDE().KnownPackages()[1].second, "Acme, renamed");
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  // Unloading takes both values that name the file, the plain one and the one through "..", and
  // leaves the unrelated x.bpl.
  EXPECT_THAT(KnownNames(), ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "C:\\Elsewhere\\x.bpl"));
  EXPECT_EQ(KnownNamesOnDisk(), KnownNames());
}

TEST_F(THostTest, AKnownValueNamingALinkDesignatesTheFileBehindIt) {
  BuildDefaultMachine();
  Machine().SetEnvironment("PATH", "C:\\Windows\\System32;C:\\Acme\\Bpl");
  Machine().MakeDirectory("C:\\Links");
  // The link is made on the host's file system, so both ends go through HostPath; its own file
  // name is added by hand to the mapped folder.
  std::filesystem::create_symlink(Machine().HostPath("C:\\Acme\\Bpl\\dclAcme150.bpl"),
                                  Machine().HostPath("C:\\Links") + "/dclAcmeLink.bpl");
  Machine().AddKnownPackage("C:\\Links\\dclAcmeLink.bpl", "Acme by a link");
  StartIDE();
  const String Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl";
  // Listed under the link's name at start-up: the real name is that package.
  EXPECT_TRUE(PackageServices()->LoadPackage(Acme));
  EXPECT_EQ(IDE().Trace().back().Detail, "already loaded");
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  // The package was listed under the link and unloaded by its real name; the value with the link's
  // name still goes.
  EXPECT_THAT(KnownNames(), ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl"));

  // Loaded by its real name while a value names the link: that value is the
  // package's, so none is added, and unloading takes it away.
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(hostfix::KnownKey, false));
    Reg.WriteString("C:\\Links\\dclAcmeLink.bpl", "Acme by a link");
  }
  ASSERT_TRUE(PackageServices()->LoadPackage(Acme));
  // A new value for the real path would stand last; finding the link's value there shows that none
  // was written.
  EXPECT_EQ(KnownNames().back(), "C:\\Links\\dclAcmeLink.bpl");
  ASSERT_TRUE(PackageServices()->UnloadPackage(Acme));
  EXPECT_THAT(KnownNamesOnDisk(),
              ElementsAre("$(BDS)\\bin\\dclstd150.bpl", "$(BDS)\\bin\\dcldb150.bpl"));
}
