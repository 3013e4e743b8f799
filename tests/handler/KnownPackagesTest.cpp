// Packages the user installed must survive a project that names them, and the
// Known Packages key gets back what the handler took out of the IDE.
#include <gmock/gmock.h>

#include "HandlerFixture.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "uPackageVelmoran.Config.h"

using namespace fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// The IDE registers its own package under a name with a macro, so a lookup by the full path would
// miss this value.
const char* const StdKnownName = "$(BDS)\\bin\\dclstd150.bpl";
}

// ---------------------------------------------------------------------------
// A required package the IDE already lists is the user's, not the handler's.

class TInstalledRequiredTest : public THandlerTest,
                               public ::testing::WithParamInterface<const char*> {};

// Both packages are required by the project, but only dclWidget150 is missing from the IDE's list.
// The handler loads and records that one alone, and the record decides what leaving the project
// unloads and which value the write-back deletes.
TEST_P(TInstalledRequiredTest, IsNeitherLoadedAgainNorUnloadedWhenTheProjectIsLeft) {
  WriteSettings(ProjectA, "", {GetParam(), "Bpl\\dclWidget150.bpl"}, {});
  StartIDE();
  String Data;
  ASSERT_TRUE(FindKnown(StdKnownName, Data));

  Handler().HandleProjectChange(ProjectA);
  EXPECT_THAT(PackageCalls(), ElementsAre("load dclWidget150.bpl"));
  EXPECT_EQ(Handler().GetLastRequired(), Widget);

  // Drops the load from the trace, so the check after closing sees only what closing did.
  IDE().ClearTrace();
  Handler().HandleProjectClose(ProjectA);
  // Run after the close because this is the step that deletes values; the user's own package must
  // still have its value afterwards.
  Handler().CheckLastUnloaded();
  EXPECT_THAT(PackageCalls(), ElementsAre("unload dclWidget150.bpl"));
  EXPECT_TRUE(IsListed("dclstd150.bpl"));
  EXPECT_TRUE(FindKnown(StdKnownName, Data));
  EXPECT_EQ(Data, "Standard Components");
}

// One package in three spellings: a path with macros, a bare name in other letter case, and the
// full path written out. Each has to be recognised as the dclstd150 already listed.
INSTANTIATE_TEST_SUITE_P(Entries, TInstalledRequiredTest,
                         ::testing::Values("$(BDSBIN)\\dclstd%LIBSUFFIX%.bpl", "+DCLSTD150.BPL",
                                           "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0"
                                           "\\bin\\dclstd150.bpl"));

// Uses the parameterised fixture without a parameter, so GetParam must not be called here.
TEST_F(TInstalledRequiredTest, ConfirmedDialogCountsOnlyWhatTheHandlerLoaded) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  IDE().ClearTrace();

  // The dialog stores its values, then confirms.
  Handler().SetDefaultPath("C:\\Work\\A");
  // One entry of each kind: listed by the IDE but not loaded by the handler, not on the machine at
  // all, and loaded by the handler when the project was opened.
  TStringList Required{"$(BDSBIN)\\dclstd%LIBSUFFIX%.bpl", "Bpl\\dclGadget150.bpl",
                       "Bpl\\dclWidget150.bpl"};
  Handler().SetListRequired(&Required);
  TStringList Forbidden;
  Handler().SetListForbidden(&Forbidden);
  Handler().ConfigChanged();

  // Confirming stores and saves the entries but neither loads nor unloads a package.
  EXPECT_THAT(PackageCalls(), IsEmpty());
  // The current entries are kept resolved, macros expanded and relative paths joined with the
  // project folder, while the record of loaded packages still names dclWidget150 alone.
  EXPECT_THAT(SplitComma(Handler().GetCurrentRequired()),
              ElementsAre("dclstd150.bpl", "C:\\Work\\A\\Bpl\\dclGadget150.bpl", Widget));
  EXPECT_THAT(SplitComma(Handler().GetLastRequired()), ElementsAre(Widget));
  TVelmoranConfig Saved;
  Saved.LoadFromFile(ProjectA);
  // The path set above is the project's own folder, which is saved as an empty default path.
  EXPECT_EQ(Saved.GetDefaultPath(), "");
  // The file keeps the entries as the user typed them, macros included, not the resolved names.
  EXPECT_EQ(Saved.GetListRequired()->ToVector(), Required.ToVector());

  Handler().HandleProjectClose(ProjectA);
  Handler().CheckLastUnloaded();
  EXPECT_TRUE(IsListed("dclstd150.bpl"));
  String Data;
  EXPECT_TRUE(FindKnown(StdKnownName, Data));
  EXPECT_FALSE(IsListed("dclWidget150.bpl"));
}

// Neither entry is in the IDE's list, so neither may enter the record: closing the project and the
// write-back act on the names in it.
TEST_F(TInstalledRequiredTest, ConfirmedDialogCountsNothingTheIDEDoesNotList) {
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  TStringList Required{"+dclNew150.bpl", "Bpl\\dclGadget150.bpl"};
  Handler().SetListRequired(&Required);
  Handler().ConfigChanged();
  EXPECT_EQ(Handler().GetLastRequired(), "");
}

// ---------------------------------------------------------------------------
// Write-back at shut-down.

using TCheckLastUnloadedTest = THandlerTest;

TEST_F(TCheckLastUnloadedTest, WritesTheUnloadedThenDeletesTheLoaded) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  String Data;
  // Makes sure there is work of both kinds: loading gave dclWidget150 a value, and unloading took
  // away that of dclAcme150.
  ASSERT_TRUE(FindKnown(Widget, Data));
  ASSERT_FALSE(FindKnown(Acme, Data));
  IDE().ClearTrace();

  Handler().CheckLastUnloaded();

  // The restore list follows the IDE's package list, where dclAcme150 came first.
  EXPECT_THAT(KnownPackagesCalls(), ElementsAre(String("write ") + Acme + "=Acme Components",
                                                String("write ") + AcmeDB + "=Acme Data Access",
                                                String("delete ") + Widget));
  ASSERT_TRUE(FindKnown(Acme, Data));
  EXPECT_EQ(Data, "Acme Components");
  EXPECT_FALSE(FindKnown(Widget, Data));
  // The handler's record stays as it was.
  EXPECT_EQ(Handler().GetLastRequired(), Widget);
}

// With one package in both records the order decides: its value is written first and deleted
// after. The other way round it would be left registered.
TEST_F(TCheckLastUnloadedTest, PackageBothRestoredAndLoadedEndsWithoutValue) {
  WriteSettings(ProjectA, "", {}, {AcmeDB});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  // Puts the package just unloaded into the loaded record too, a state that opening this project
  // does not produce by itself.
  Handler().SetLastRequired(AcmeDB);

  Handler().CheckLastUnloaded();

  String Data;
  EXPECT_FALSE(FindKnown(AcmeDB, Data));
  EXPECT_TRUE(FindKnown(Acme, Data));
}

// Comma text quotes a name with a blank or a comma; read back, the quotes go
// and the comma stays part of the name.
class TQuotedLastRequiredTest : public THandlerTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(TQuotedLastRequiredTest, IsDeletedUnquoted) {
  const String Name = GetParam();
  // Has to come before StartIDE, which starts the IDE on the machine as built so far.
  Machine().AddPackage(Name, ChangeFileExt(ExtractFileName(Name), ""), "Quoted", false, false,
                       {"rtl150.bpl"});
  WriteSettings(ProjectA, "", {Name}, {});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  // Confirms that the record really is quoted; otherwise the deletion below would prove nothing
  // about unquoting.
  ASSERT_EQ(Handler().GetLastRequired(), "\"" + Name + "\"");
  String Data;
  ASSERT_TRUE(FindKnown(Name, Data));

  Handler().CheckLastUnloaded();

  EXPECT_FALSE(FindKnown(Name, Data));
}

// The second name would fall apart into "C:\Libs\A" and "B\dclComma150.bpl" if it were split at
// the comma without regard to the quotes.
INSTANTIATE_TEST_SUITE_P(Names, TQuotedLastRequiredTest,
                         ::testing::Values("C:\\My Packages\\dclSpace150.bpl",
                                           "C:\\Libs\\A,B\\dclComma150.bpl"));

TEST_F(TCheckLastUnloadedTest, NothingToDoTouchesNothing) {
  StartIDE();
  const auto Before = IDE().KnownPackages();
  Handler().CheckLastUnloaded();
  // Also catches a write that puts back the same data, which comparing the contents before and
  // after would miss.
  EXPECT_THAT(KnownPackagesCalls(), IsEmpty());
  EXPECT_EQ(IDE().KnownPackages(), Before);
}

TEST_F(TCheckLastUnloadedTest, MissingKeyIsNotCreated) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  // Takes the Known Packages key out by restoring a snapshot without it, after the project change
  // has left something to write and something to delete.
  std::vector<Registry::TKey> Keys = Registry::Snapshot();
  std::erase_if(Keys,
                [](const Registry::TKey& Key) { return SameText(Key.Path, KnownPackagesKey); });
  Registry::Restore(Keys);
  IDE().ClearTrace();

  Handler().CheckLastUnloaded();

  EXPECT_THAT(KnownPackagesCalls(), IsEmpty());
  TRegistry Reader;
  EXPECT_FALSE(Reader.KeyExists(KnownPackagesKey));
}

TEST_F(TCheckLastUnloadedTest, RefusedWriteEndsTheWriteBackBeforeAnyDeletion) {
  WriteSettings(ProjectA, "", {"Bpl\\dclWidget150.bpl"}, {Acme});
  StartIDE();
  Handler().HandleProjectChange(ProjectA);
  Registry::SetReadOnlyKey(KnownPackagesKey);
  IDE().ClearTrace();

  // The write for dclAcme150 is refused first, and the exception leaves before the deletions are
  // reached, so dclWidget150 keeps its value.
  EXPECT_THROW(Handler().CheckLastUnloaded(), ERegistryException);
  // Lifts the write protection, so that the second write-back below can go through.
  Registry::SetReadOnlyKey("");

  EXPECT_THAT(KnownPackagesCalls(), IsEmpty());
  String Data;
  EXPECT_TRUE(FindKnown(Widget, Data));
  // Nothing is lost: once the key takes writes again, the write-back goes through.
  Handler().CheckLastUnloaded();
  EXPECT_TRUE(FindKnown(Acme, Data));
  EXPECT_FALSE(FindKnown(Widget, Data));
}
