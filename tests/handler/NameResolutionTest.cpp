// Package entries as the user types them, turned into the names the switch
// works with; the default path they are resolved against; macros that never
// finish expanding.
#include <gmock/gmock.h>

#include "Bounded.h"
#include "HandlerFixture.h"
#include "System.SysUtils.h"
#include "uPackageVelmoran.Config.h"

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// An entry, the default path it is resolved against and the name expected from it.
struct TResolveCase {
  const char* DefaultPath;  // as stored
  const char* Entry;
  const char* Resolved;
};

// Google Test prints the parameter with this when a case fails.
std::ostream& operator<<(std::ostream& Out, const TResolveCase& Case) {
  return Out << "[" << Case.DefaultPath << "] " << Case.Entry;
}

// An empty default path stands for the project directory, C:\Work\A here, and 150 is the suffix
// taken from rtl150. For the nested macro, $(VM_OUTER)\x.bpl becomes $(VM_INNER)\Lib\x.bpl and
// then D:\Pkg\Lib\x.bpl.
const TResolveCase ResolveCases[] = {
    // The IDE's own directory: a bare name, matched by short file name.
    {"", "$(BDSBIN)\\dclfoo%LIBSUFFIX%.bpl", "dclfoo150.bpl"},
    {"", "$(bdsbin)\\DCLFOO$(libsuffix).bpl", "DCLFOO150.bpl"},
    {"", "C:\\PROGRAM FILES (X86)\\Embarcadero\\Studio\\18.0\\BIN\\dclX.bpl", "dclX.bpl"},
    {"", "$(BDSBIN)\\Sub\\dclX.bpl",
     "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\Sub\\dclX.bpl"},
    // "+" takes the rest as it stands.
    {"", "+dclfoo.bpl", "dclfoo.bpl"},
    {"", "+..\\x%LIBSUFFIX%.bpl", "..\\x150.bpl"},
    // Relative names join the default path.
    {"", "dclfoo.bpl", "C:\\Work\\A\\dclfoo.bpl"},
    {"", "x$(LIBSUFFIX)y%LibSuffix%.bpl", "C:\\Work\\A\\x150y150.bpl"},
    {"C:\\Work\\Proj", "..\\Bpl\\x.bpl", "C:\\Work\\Bpl\\x.bpl"},
    {"$(PROJECTDIR)\\Lib", ".\\x.bpl", "C:\\Work\\A\\Lib\\x.bpl"},
    // Absolute names elsewhere stay as written.
    {"", "D:\\Other\\x.bpl", "D:\\Other\\x.bpl"},
    // ... in the form Windows gives them: '/' separates, '..' climbs.
    {"", "D:/Other/x.bpl", "D:\\Other\\x.bpl"},
    {"", "D:\\Other\\Sub\\..\\x.bpl", "D:\\Other\\x.bpl"},
    // The project directory is no macro of entries: unset, it expands to nothing.
    {"", "$(PROJECTDIR)\\x.bpl", "\\x.bpl"},
    {"", "$(VM_UNSET)x.bpl", "C:\\Work\\A\\x.bpl"},
    // A macro in a substituted value is expanded in turn.
    {"", "$(VM_OUTER)\\x.bpl", "D:\\Pkg\\Lib\\x.bpl"},
    // An unclosed macro stays in the text.
    {"", "D:\\Odd$(Dir\\x.bpl", "D:\\Odd$(Dir\\x.bpl"},
    {"", "D:\\$(VM_INNER)$(\\x.bpl", "D:\\D:\\Pkg$(\\x.bpl"},
};

}  // namespace

class TNameResolutionTest : public THandlerTest,
                            public ::testing::WithParamInterface<TResolveCase> {
 protected:
  // The base SetUp must come first, since StartIDE needs the machine it builds. The project
  // directory is set directly, so no switch takes place and no settings file is read.
  void SetUp() override {
    THandlerTest::SetUp();
    StartIDE();
    Handler().SetProjectDir("C:\\Work\\A");
    SetEnvironmentVariable("VM_INNER", "D:\\Pkg");
    // Stored with the inner macro unexpanded, so a case that uses it needs a second round of
    // expansion.
    SetEnvironmentVariable("VM_OUTER", "$(VM_INNER)\\Lib");
  }
  // One entry through the options dialog's setter.
  String Resolve(const String& AEntry) {
    // The setter resolves the entry at once, so the result can be read straight from the current
    // list. SplitComma takes off the quotes that a path such as C:\Program Files (x86) gets there.
    TStringList Entries{AEntry};
    Handler().SetListRequired(&Entries);
    std::vector<String> Names = SplitComma(Handler().GetCurrentRequired());
    // Anything but exactly one name comes back as the raw list in parentheses, which matches no
    // expected value and shows in the failure message.
    return Names.size() == 1 ? Names[0] : "(" + Handler().GetCurrentRequired() + ")";
  }
};

TEST_P(TNameResolutionTest, ResolvesEntry) {
  const TResolveCase& Case = GetParam();
  // Set on the configuration, not through the handler, whose setter would rewrite the path. It
  // must precede Resolve, which uses it.
  Handler().GetVelmoranConfig()->SetDefaultPath(Case.DefaultPath);
  EXPECT_EQ(Resolve(Case.Entry), Case.Resolved);
}

INSTANTIATE_TEST_SUITE_P(Entries, TNameResolutionTest, ::testing::ValuesIn(ResolveCases));

using TNameListTest = THandlerTest;

TEST_F(TNameListTest, EveryLineGivesOneNameInOrderDuplicatesKept) {
  StartIDE();
  Handler().SetProjectDir("C:\\My Work");
  TStringList Entries{"+b.bpl", "a.bpl", "+b.bpl"};
  Handler().SetListForbidden(&Entries);
  // The second name contains a space from the project directory, so this also covers quoting in
  // the list.
  EXPECT_THAT(SplitComma(Handler().GetCurrentForbidden()),
              ElementsAre("b.bpl", "C:\\My Work\\a.bpl", "b.bpl"));
  // The settings take the lines as given.
  EXPECT_THAT(Handler().GetListForbidden()->ToVector(), ElementsAre("+b.bpl", "a.bpl", "+b.bpl"));
}

TEST_F(TNameListTest, NoRuntimePackageNamedRtlLeavesTheSuffixEmpty) {
  Machine().AddPackage(String(BinDir) + "\\core260.bpl", "core", "Core", true, true);
  // Replaces the IDE's own core packages, so rtl150 is no longer loaded at start-up.
  Machine().SetOption("CorePackages", "core260.bpl");
  // Nothing may pull rtl150 in as a requirement either.
  Machine().RemoveKnownPackage("$(BDS)\\bin\\dclstd150.bpl");
  Machine().RemoveKnownPackage(Acme);
  Machine().RemoveKnownPackage(AcmeDB);
  StartIDE();
  // Without this check the empty suffix below could fail for the wrong reason.
  ASSERT_FALSE(IsListed("rtl150.bpl"));
  EXPECT_EQ(Handler().GetLibSuffix(), "");
  Handler().SetProjectDir("C:\\Work\\A");
  TStringList Entries{"x%LIBSUFFIX%$(LIBSUFFIX).bpl"};
  Handler().SetListRequired(&Entries);
  // Both spellings of the macro expand to nothing, which leaves x.bpl.
  EXPECT_EQ(Handler().GetCurrentRequired(), "C:\\Work\\A\\x.bpl");
}

// Both core files end in 260, but the test above shows that a package named "core" yields no
// suffix, so the value must come from the one named "RTL".
TEST_F(TNameListTest, SuffixComesFromThePackageNamedRtlInAnyCase) {
  Machine().AddPackage(String(BinDir) + "\\core260.bpl", "core", "Core", true, true);
  Machine().AddPackage(String(BinDir) + "\\Rtl260.bpl", "RTL", "Runtime", true, true);
  Machine().SetOption("CorePackages", "core260.bpl,Rtl260.bpl");
  StartIDE();
  EXPECT_EQ(Handler().GetLibSuffix(), "260");
}

// ---------------------------------------------------------------------------
// Macros that lead back to themselves would freeze the IDE.

struct TLoopCase {
  // Variables to set, the entry that runs into the loop, and the text the error message must
  // contain.
  std::vector<std::pair<const char*, const char*>> Environment;
  const char* Entry;
  const char* Named;
};

class TMacroLoopTest : public THandlerTest, public ::testing::WithParamInterface<TLoopCase> {};

TEST_P(TMacroLoopTest, EndsWithAnErrorNamingTheMacro) {
  StartIDE();
  for (const auto& [Name, Value] : GetParam().Environment) SetEnvironmentVariable(Name, Value);
  TStringList Entries{GetParam().Entry};
  // Taken before the failing call, to show that an error leaves the current list unchanged.
  const String Before = Handler().GetCurrentRequired();
  try {
    RunBounded("Expanding a self-referential macro", [&] { Handler().SetListRequired(&Entries); });
    // Reached only when the setter returns normally. The error has to pass through RunBounded to
    // get to the catch.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_THAT(E.GetMessage(), HasSubstr(GetParam().Named));
  }
  EXPECT_EQ(Handler().GetCurrentRequired(), Before);
}

// The cases are a macro that is its own value, two that name each other, one whose text grows in
// each round and so never repeats, and one that reaches the loop through a harmless macro. For the
// pair, "$(VM_P" accepts either name.
INSTANTIATE_TEST_SUITE_P(
    Loops, TMacroLoopTest,
    ::testing::Values(
        TLoopCase{{{"VM_SELF", "$(VM_SELF)"}}, "$(VM_SELF)\\x.bpl", "$(VM_SELF)"},
        TLoopCase{{{"VM_PING", "$(VM_PONG)"}, {"VM_PONG", "$(VM_PING)"}}, "+$(VM_PING)", "$(VM_P"},
        TLoopCase{{{"VM_GROW", "x\\$(VM_GROW)"}}, "D:\\$(VM_GROW).bpl", "$(VM_GROW)"},
        TLoopCase{{{"VM_LATE", "$(VM_SELF)"}, {"VM_SELF", "a$(VM_SELF)"}},
                  "+$(BDSBIN)$(VM_LATE)",
                  "$(VM_SELF)"}));

using TMacroTest = THandlerTest;

// The same two names come up again and again, VM_TWO 40 times and VM_ONE 80 times, without either
// containing itself. Repetition alone must not count as a loop; the result is 40 times "aa", or 80
// letters.
TEST_F(TMacroTest, ManyMacrosSideBySideAreNoLoop) {
  StartIDE();
  SetEnvironmentVariable("VM_ONE", "a");
  SetEnvironmentVariable("VM_TWO", "$(VM_ONE)$(VM_ONE)");
  String Entry = "+";
  for (int I = 0; I < 40; ++I) Entry += "$(VM_TWO)";
  TStringList Entries{Entry};
  RunBounded("Expanding 40 macros", [&] { Handler().SetListRequired(&Entries); });
  EXPECT_EQ(Handler().GetCurrentRequired(), String(80, 'a'));
}

TEST_F(TMacroTest, MacrosThatDoubleAtEveryLevelEndWithAnErrorNamingOne) {
  StartIDE();
  // Thirty levels would ask for a gigabyte of text.
  SetEnvironmentVariable("VM_D0", "a");
  // VM_D1 is $(VM_D0)$(VM_D0), so level n stands for 2^n letters. No macro leads back to itself,
  // so only a limit on length can stop this. Level 15 already gives 32768 characters, one more
  // than the limit.
  for (int I = 1; I <= 30; ++I) {
    const String Inner = "$(VM_D" + IntToStr(I - 1) + ")";
    SetEnvironmentVariable("VM_D" + IntToStr(I), Inner + Inner);
  }
  TStringList Entries{"+$(VM_D30)"};
  try {
    RunBounded("Expanding doubling macros", [&] { Handler().SetListRequired(&Entries); });
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_THAT(E.GetMessage(), HasSubstr("expands to more than 32767 characters"));
  }
}

// Project B also forbids dclAcme150, so an empty trace shows that entries are resolved before any
// package is touched. The record still names dclWidget150, which is still loaded.
TEST_F(TMacroTest, EndsTheSwitchLikeAnyOtherResolutionError) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {});
  WriteSettings(ProjectB, "", {"$(VM_SELF)\\x.bpl"}, {Acme});
  StartIDE();
  SetEnvironmentVariable("VM_SELF", "$(VM_SELF)");
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  EXPECT_THROW(RunBounded("A switch to a project with a self-referential macro",
                          [&] { Handler().HandleProjectChange(ProjectB); }),
               Exception);

  EXPECT_TRUE(PackageCalls().empty());
  EXPECT_EQ(Handler().GetLastRequired(), Widget);
}

// ---------------------------------------------------------------------------
// The default path, stored with the project directory written as a macro.

struct TDefaultPathCase {
  // The path as passed to the setter, as GetDefaultPath returns it, and as expanded for use.
  const char* Given;
  const char* Stored;
  const char* Current;
};

class TDefaultPathTest : public THandlerTest,
                         public ::testing::WithParamInterface<TDefaultPathCase> {};

TEST_P(TDefaultPathTest, StoresTheProjectDirectoryAsMacro) {
  StartIDE();
  // In lower case on purpose: the cases show that the directory is found in any case and that the
  // expanded path takes this spelling.
  Handler().SetProjectDir("c:\\proj");
  Handler().SetDefaultPath(GetParam().Given);
  EXPECT_EQ(Handler().GetDefaultPath(), GetParam().Stored);
  EXPECT_EQ(Handler().GetCurrentDefaultPath(), GetParam().Current);
}

// The directory is replaced as plain text: C:\Projects\Bpl starts with C:\Proj, so it is stored as
// $(PROJECTDIR)ects\Bpl and expands to c:\projects\Bpl. A value that is just the project directory
// is stored as empty.
INSTANTIATE_TEST_SUITE_P(
    Values, TDefaultPathTest,
    ::testing::Values(TDefaultPathCase{"C:\\Proj\\Bpl", "$(PROJECTDIR)\\Bpl", "c:\\proj\\Bpl"},
                      TDefaultPathCase{"C:\\PROJ", "", "c:\\proj"},
                      TDefaultPathCase{"$(projectdir)", "", "c:\\proj"},
                      TDefaultPathCase{"", "", "c:\\proj"},
                      // Textual, and the first occurrence only.
                      TDefaultPathCase{"C:\\Projects\\Bpl", "$(PROJECTDIR)ects\\Bpl",
                                       "c:\\projects\\Bpl"},
                      TDefaultPathCase{"C:\\Proj\\a;C:\\Proj\\b", "$(PROJECTDIR)\\a;C:\\Proj\\b",
                                       "c:\\proj\\a;C:\\Proj\\b"},
                      TDefaultPathCase{"D:\\Lib", "D:\\Lib", "D:\\Lib"}));
