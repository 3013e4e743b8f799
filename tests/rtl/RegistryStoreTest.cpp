// What the hive's store must give back as it was given, whichever holds it:
// memory in the Linux build, the system's registry in the Windows build,
// where every name and string goes through UTF-16 and every other kind of
// value through its registry type and bytes.
#include <gtest/gtest.h>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

using Registry::TKey;
using Registry::TValue;

namespace {

#ifdef _WIN32
constexpr bool InTheSystemsRegistry = true;
#else
constexpr bool InTheSystemsRegistry = false;
#endif

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Clear(); }
  void TearDown() override { Registry::Clear(); }
};

TEST_F(RegistryStoreTest, ValuesOfEveryKindComeBackAsTheSameText) {
  const String Long(1000, 'x');  // longer than a first guess at a buffer
  const std::vector<TValue> Values{
      {"dword", "", false, "dword:0000002a"},
      {"dword max", "", false, "dword:ffffffff"},
      {"binary", "", false, "hex:01,ff,00"},
      {"no bytes", "", false, "hex:"},
      {"expand", "", false, "hex(2):25,00,42,00,44,00,53,00,25,00,00,00"},
      {"multi", "", false, "hex(7):61,00,00,00,62,00,00,00,00,00"},
      {"none", "", false, "hex(0):05"},
      {"big-endian dword", "", false, "hex(5):00,00,00,2a"},
      {"qword", "", false, "hex(b):2a,00,00,00,00,00,00,00"},
      {"short dword", "", false, "hex(4):2a,00"},
      {"any type", "", false, "hex(ffff0001):7f"},
      {"", "the key's default", true, ""},
      {"empty", "", true, ""},
      {"long", Long, true, ""},
      {"breaks", "one\r\ntwo\nthree", true, ""},
      {"nul", String("a\0b\0", 4), true, ""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\xCE\xA9 \xE2\x82\xAC", true, ""},
  };
  const std::vector<TKey> Hive{TKey{"", {}}, TKey{"K", Values}};
  Registry::Restore(Hive);
  EXPECT_EQ(Registry::Snapshot(), Hive);
  EXPECT_EQ(Registry::FormatRegFile(Registry::Snapshot()), Registry::FormatRegFile(Hive));

  TRegistry R;
  ASSERT_TRUE(R.OpenKey("K", false));
  for (const TValue& V : Values) {
    SCOPED_TRACE(V.Name);
    EXPECT_TRUE(R.ValueExists(V.Name));
    if (V.IsString) {
      EXPECT_EQ(R.ReadString(V.Name), V.Data);
    } else {
      EXPECT_THROW(R.ReadString(V.Name), ERegistryException);
    }
  }
  // A string written over a value of another kind takes its place.
  R.WriteString("dword", "now text");
  EXPECT_EQ(R.ReadString("dword"), "now text");
}

// A .reg file may spell one registry value two ways; the system keeps the
// type and bytes only, and gives back regedit's spelling.
TEST_F(RegistryStoreTest, TheSystemsRegistryGivesBackRegeditsSpelling) {
  struct {
    String Given;
    String Windows;
  } Cases[] = {
      {"hex(4):2a,00,00,00", "dword:0000002a"},
      {"hex(3):01,02", "hex:01,02"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Given);
    Registry::Restore({TKey{"K", {TValue{"n", "", false, Case.Given}}}});
    const std::vector<TKey> Keys = Registry::Snapshot();
    ASSERT_EQ(Keys.size(), 2u);
    ASSERT_EQ(Keys[1].Values.size(), 1u);
    EXPECT_EQ(Keys[1].Values[0].RawText, InTheSystemsRegistry ? Case.Windows : Case.Given);
  }
}

TEST_F(RegistryStoreTest, AKeyOfThousandsOfValuesReadsBackWhole) {
  TKey Known{"Software\\Embarcadero\\BDS\\18.0\\Known Packages", {}};
  for (int I = 0; I < 5000; ++I)
    Known.Values.push_back(TValue{"C:\\Components\\Bpl\\dcl" + IntToStr(I) + "_150.bpl",
                                  "Package " + IntToStr(I), true, ""});
  Registry::Restore({Known});
  const std::vector<TKey> Keys = Registry::Snapshot();
  ASSERT_EQ(Keys.size(), 6u);  // the root and the parents too
  EXPECT_EQ(Keys.back(), Known);

  TRegistry R;
  ASSERT_TRUE(R.OpenKey(Known.Path, false));
  TStringList Names;
  R.GetValueNames(Names);
  EXPECT_EQ(Names.GetCount(), 5000);
  EXPECT_EQ(R.ReadString("C:\\COMPONENTS\\BPL\\DCL2500_150.BPL"), "Package 2500");
  EXPECT_TRUE(R.DeleteValue("c:\\components\\bpl\\dcl2500_150.bpl"));
  EXPECT_FALSE(R.ValueExists("C:\\Components\\Bpl\\dcl2500_150.bpl"));
}

// The hive restored while a key is open: the key's path names the new key,
// if there is one, as it would name it in a new TRegistry.
TEST_F(RegistryStoreTest, AnOpenKeyFollowsItsPathAcrossARestore) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("A\\B", true));
  R.WriteString("old", "1");
  Registry::Restore({TKey{"a\\b", {TValue{"new", "2", true, ""}}}});
  EXPECT_FALSE(R.ValueExists("old"));
  EXPECT_EQ(R.ReadString("new"), "2");
  R.WriteString("again", "3");
  EXPECT_EQ(Registry::Snapshot().back().Path, "a\\b") << "the restored hive's case";
  Registry::Restore({});
  EXPECT_THROW(R.WriteString("x", "y"), ERegistryException) << "deleted while open";
  EXPECT_FALSE(R.ValueExists("new"));
  TStringList Names;
  R.GetValueNames(Names);
  EXPECT_EQ(Names.GetCount(), 0);
}

}  // namespace
