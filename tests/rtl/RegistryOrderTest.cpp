// The hive's order and its case rule where they can drift apart from its
// indexes: values and keys deleted and added again, names that differ only
// in case, and .reg files of many values. In the Windows build the system's
// registry holds the hive: its names and their case are the system's, and
// must still agree with SameText, while the order is the store's record of
// creation beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

using Registry::TKey;
using Registry::TValue;

namespace {

const char* const Key = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";

class RegistryOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::Clear();
    ASSERT_TRUE(Reg.OpenKey(Key, true));
  }
  void TearDown() override { Registry::Clear(); }
  std::vector<String> ValueNames() {
    TStringList L;
    Reg.GetValueNames(L);
    return L.ToVector();
  }
  TRegistry Reg;
};

// Each step is "+name" (written) or "-name" (deleted).
TEST_F(RegistryOrderTest, DeletesKeepTheOrderOfTheOthersAndReAddsGoLast) {
  struct {
    const char* What;
    std::vector<String> Steps;
    std::vector<String> Names;
  } Cases[] = {
      {"a delete in the middle", {"+a", "+b", "+c", "+d", "-b"}, {"a", "c", "d"}},
      {"the first deleted and added again", {"+a", "+b", "+c", "-a", "+A"}, {"b", "c", "A"}},
      {"the last deleted and added again", {"+a", "+b", "+c", "-C", "+c"}, {"a", "b", "c"}},
      {"an overwrite keeps place and spelling", {"+a", "+b", "+c", "+A", "+B"}, {"a", "b", "c"}},
      {"all deleted, then added", {"+a", "+b", "-a", "-b", "+b", "+a"}, {"b", "a"}},
      {"a missing name deleted", {"+a", "-x", "+b"}, {"a", "b"}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Registry::Clear();
    ASSERT_TRUE(Reg.OpenKey(String("\\") + Key, true));
    for (const String& Step : Case.Steps) {
      if (Step[0] == '+') {
        Reg.WriteString(Step.substr(1), Step);
      } else {
        Reg.DeleteValue(Step.substr(1));
      }
    }
    EXPECT_EQ(ValueNames(), Case.Names);
  }
}

// Thousands of random writes and deletes, with names in random case, against
// the plainest model of the rule: a list searched from the start with
// SameText. Enough deletes to make the key close its gaps many times over.
TEST_F(RegistryOrderTest, RandomWritesAndDeletesMatchAPlainList) {
  std::mt19937 Random(20261224);
  const std::vector<String> Bases = {"dclAcme", "caf\xC3\xA9", "\xCE\xA3\xCF\x83", "Grid"};
  auto RandomName = [&] {
    String Name =
        Bases[Random() % Bases.size()] + IntToStr(static_cast<int>(Random() % 150)) + ".bpl";
    return Random() % 2 ? UpperCase(Name) : LowerCase(Name);
  };
  std::vector<std::pair<String, String>> Model;
  auto Find = [&](const String& Name) {
    return std::find_if(Model.begin(), Model.end(),
                        [&](const auto& V) { return SameText(V.first, Name); });
  };
  for (int Step = 1; Step <= 6000; ++Step) {
    const String Name = RandomName();
    if (Random() % 5 < 2) {
      const auto It = Find(Name);
      EXPECT_EQ(Reg.DeleteValue(Name), It != Model.end()) << Name;
      if (It != Model.end()) Model.erase(It);
    } else {
      const String Data = IntToStr(Step);
      Reg.WriteString(Name, Data);
      const auto It = Find(Name);
      if (It == Model.end()) {
        Model.emplace_back(Name, Data);
      } else {
        It->second = Data;
      }
    }
    if (Step % 250 != 0) continue;
    std::vector<String> Names;
    for (const auto& [N, D] : Model) {
      Names.push_back(N);
      EXPECT_EQ(Reg.ReadString(UpperCase(N)), D) << N;
    }
    ASSERT_EQ(ValueNames(), Names) << "after step " << Step;
  }
}

// Pairs of names that Windows' simple upper-case mapping takes as one name or
// keeps apart, outside ASCII too.
TEST_F(RegistryOrderTest, NamesThatDifferOnlyInCaseAreOneNameByThePlatformsMapping) {
  struct {
    String First;
    String Second;
    bool Same;
  } Cases[] = {
      {"dclAcme150.bpl", "DCLACME150.BPL", true},
      {"caf\xC3\xA9", "CAF\xC3\x89", true},             // é, É
      {"\xCF\x83", "\xCE\xA3", true},                   // σ, Σ
      {"\xC3\xBF", "\xC5\xB8", true},                   // ÿ, Ÿ
      {"\xD0\xB4\xD0\xBB", "\xD0\x94\xD0\x9B", true},   // дл, ДЛ
      {"\xCF\x82", "\xCE\xA3", false},                  // ς is left alone
      {"\xC4\xB1", "I", false},                         // ı
      {"\xC5\xBF", "S", false},                         // ſ
      {"\xC2\xB5", "\xCE\x9C", false},                  // µ, Μ
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},   // beyond the BMP
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", false},  // Deseret: beyond the BMP
#ifndef _WIN32
      // Malformed: bytes as they are. The system's registry takes UTF-16
      // names only and refuses these (Windows/RegistryBackendTest.cpp).
      {"\xE9", "\xC9", false},
#endif
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.First + " / " + Case.Second);
    Registry::Clear();
    ASSERT_TRUE(Reg.OpenKey(String("\\") + Key, true));
    EXPECT_EQ(SameText(Case.First, Case.Second), Case.Same) << "the case table's own answer";

    Reg.WriteString(Case.First, "1");
    Reg.WriteString(Case.Second, "2");
    const std::vector<String> Expected =
        Case.Same ? std::vector<String>{Case.First} : std::vector<String>{Case.First, Case.Second};
    EXPECT_EQ(ValueNames(), Expected) << "the first spelling stays";
    EXPECT_EQ(Reg.ReadString(Case.First), Case.Same ? "2" : "1");
    EXPECT_TRUE(Reg.DeleteValue(Case.Second));
    EXPECT_EQ(Reg.ValueExists(Case.First), !Case.Same);

    ASSERT_TRUE(Reg.OpenKey(Case.First, true));
    const String Created = Reg.GetCurrentPath();
    Reg.CloseKey();
    TRegistry Other;
    EXPECT_EQ(Other.OpenKey(String(Key) + "\\" + Case.Second, false), Case.Same);
    if (Case.Same) {
      EXPECT_EQ(Other.GetCurrentPath(), Created);
    }
  }
}

String Quoted(const String& Name) {
  return "\"" + StringReplace(Name, "\\", "\\\\", rfReplaceAll) + "\"";
}

// A file as a large machine's HKCU.reg: many values over a few keys, some
// deleted again by later lines, keys deleted and made again.
TEST_F(RegistryOrderTest, AFileOfManyValuesReadsBackAsItWasWritten) {
  std::vector<TKey> Expected{TKey{"", {}}, TKey{"Software", {}}};
  String Text = "Windows Registry Editor Version 5.00\r\n\r\n";
  for (int K = 0; K < 40; ++K) {
    const String Path = "Software\\K" + IntToStr(K);
    Text += "[HKEY_CURRENT_USER\\" + Path + "]\r\n";
    TKey Kept{Path, {}};
    String Deletes;
    for (int V = 0; V < 500; ++V) {
      const String Name = "C:\\Bpl\\dcl" + IntToStr(V) + "_\xC3\xA9.bpl";
      Text += Quoted(Name) + "=\"" + IntToStr(V) + "\"\r\n";
      // Two thirds deleted again, further down and in upper case.
      if (V % 3 == 0) {
        Kept.Values.push_back(TValue{Name, IntToStr(V), true, ""});
      } else {
        Deletes += Quoted(UpperCase(Name)) + "=-\r\n";
      }
    }
    Text += Deletes;
    Text += "[HKEY_CURRENT_USER\\" + Path + "\\Sub]\r\n\"n\"=dword:00000001\r\n\r\n";
    Expected.push_back(Kept);
    Expected.push_back(TKey{Path + "\\Sub", {TValue{"n", "", false, "dword:00000001"}}});
  }
  // Three quarters of the keys deleted, one of them made again: it comes last.
  for (int K = 0; K < 30; ++K) Text += "[-HKEY_CURRENT_USER\\SOFTWARE\\k" + IntToStr(K) + "]\r\n";
  Text += "[HKEY_CURRENT_USER\\Software\\k5]\r\n\"again\"=\"yes\"\r\n";
  Expected.erase(Expected.begin() + 2, Expected.begin() + 2 + 60);
  Expected.push_back(TKey{"Software\\k5", {TValue{"again", "yes", true, ""}}});

  const std::vector<TKey> Keys = Registry::ParseRegFile(EncodeUtf16LEWithBom(Text), "HKCU.reg");
  ASSERT_EQ(Keys, Expected);
  const TBytes File = Registry::FormatRegFile(Keys);
  EXPECT_EQ(Registry::ParseRegFile(File, "HKCU.reg"), Keys);

  Registry::Restore(Keys);
  EXPECT_EQ(Registry::Snapshot(), Keys);
  EXPECT_EQ(Registry::FormatRegFile(Registry::Snapshot()), File);
  ASSERT_TRUE(Reg.OpenKey("\\Software", false));
  TStringList Subkeys;
  Reg.GetKeyNames(Subkeys);
  std::vector<String> Names;
  for (int K = 30; K < 40; ++K) Names.push_back("K" + IntToStr(K));
  Names.push_back("k5");
  EXPECT_EQ(Subkeys.ToVector(), Names);
}

}  // namespace
