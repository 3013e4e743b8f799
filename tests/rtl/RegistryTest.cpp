// The current user's hive: TRegistry on it, and .reg files written the way
// regedit exports them and read back from every form regedit accepts.
#include <gtest/gtest.h>

#include <tuple>

#include "System.SysUtils.Encoding.h"
#include "System.Win.Registry.h"

using Registry::TKey;
using Registry::TValue;

namespace {

// Five keys deep and without a leading '\', which is the form GetCurrentPath returns. Tests put
// "\\" in front where the path must start at the root whatever key is open.
const char* const KnownPackages = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";

// Copies the bytes one for one, without conversion: "\xE9" stays a single byte, UTF-8 stays UTF-8,
// and a NUL in the middle is kept. The parser alone has to work out the encoding.
TBytes Ansi(const String& S) { return TBytes(S.begin(), S.end()); }

// The hive, the observer, the read-only key and the ANSI code page outlive a single TRegistry
// object, so each test starts from an empty hive and puts the settings back when it ends.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Clear(); }
  void TearDown() override {
    // Goes first because a test's observer holds references to that test's locals, which are gone
    // by now; no later change to the hive may reach it.
    Registry::SetObserver(nullptr);
    Registry::SetReadOnlyKey("");
    Registry::Clear();
    // The REGEDIT4 test depends on this code page: in 1252 the byte E9 is é.
    SetAnsiCodePage(1252);
  }
  // Gives the names in the order the key lists them, so comparing the result checks order and
  // spelling as well as content.
  static std::vector<String> ValueNames(TRegistry& R) {
    TStringList L;
    R.GetValueNames(L);
    return L.ToVector();
  }
};

TEST_F(RegistryTest, KeysAreFoundWithoutRegardToCaseAndCreatedOnlyWhenAsked) {
  TRegistry R;
  EXPECT_EQ(R.GetRootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(R.OpenKey(KnownPackages, false));
  // The failed open must not leave part of the path behind, not even its first parent.
  EXPECT_FALSE(R.KeyExists("Software"));

  ASSERT_TRUE(R.OpenKey(String("\\") + KnownPackages, true));
  EXPECT_EQ(R.GetCurrentPath(), KnownPackages);
  // With no key open, the names in the next two calls are taken from the root. Were the key still
  // open, OpenKey would look for "SOFTWARE\\..." below Known Packages.
  R.CloseKey();
  EXPECT_TRUE(R.KeyExists("software\\EMBARCADERO"));
  // Differs from the created path in case and by a trailing '\'; neither may matter.
  ASSERT_TRUE(R.OpenKey("SOFTWARE\\embarcadero\\bds\\18.0\\known packages\\", false));
  EXPECT_EQ(R.GetCurrentPath(), KnownPackages) << "the case first created is kept";

  // Without a leading '\' a name is taken below the open key.
  ASSERT_TRUE(R.OpenKey("Sub", true));
  EXPECT_EQ(R.GetCurrentPath(), String(KnownPackages) + "\\Sub");
  // Refused even though creation is asked for: no key can be made for the empty name between the
  // two backslashes.
  EXPECT_FALSE(R.OpenKey("\\Software\\\\x", true)) << "an empty name";

  ASSERT_TRUE(R.OpenKey("\\Software\\Embarcadero\\BDS", false));
  TStringList Keys;
  R.GetKeyNames(Keys);
  // Only direct subkeys are listed, by name and not by path: Known Packages and its Sub lie deeper
  // and do not show.
  EXPECT_EQ(Keys.ToVector(), std::vector<String>{"18.0"});
}

TEST_F(RegistryTest, StringValuesKeepTheirOrderAndTheirFirstSpelling) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(KnownPackages, true));
  // b is written before a, so that creation order differs from alphabetical order. The third write
  // matches the first by name without regard to case: it replaces "B" with "B2" but leaves the
  // name's spelling and place alone.
  R.WriteString("C:\\Bpl\\b.bpl", "B");
  R.WriteString("C:\\Bpl\\a.bpl", "A");
  R.WriteString("c:\\bpl\\B.BPL", "B2");
  EXPECT_EQ(ValueNames(R), (std::vector<String>{"C:\\Bpl\\b.bpl", "C:\\Bpl\\a.bpl"}));
  EXPECT_EQ(R.ReadString("C:\\BPL\\b.bpl"), "B2");
  EXPECT_TRUE(R.ValueExists("c:\\bpl\\a.bpl"));
  // A missing value reads as an empty string and raises nothing, unlike a read with no key open or
  // of a value that is not a string.
  EXPECT_EQ(R.ReadString("missing"), "");

  EXPECT_TRUE(R.DeleteValue("C:\\BPL\\A.BPL"));
  EXPECT_FALSE(R.DeleteValue("C:\\Bpl\\a.bpl"));
  EXPECT_FALSE(R.ValueExists("C:\\Bpl\\a.bpl"));
  EXPECT_EQ(ValueNames(R), std::vector<String>{"C:\\Bpl\\b.bpl"});

  // A second object sees the same process-wide hive.
  TRegistry Other;
  ASSERT_TRUE(Other.OpenKeyReadOnly(KnownPackages));
  EXPECT_EQ(Other.ReadString("C:\\Bpl\\b.bpl"), "B2");
}

TEST_F(RegistryTest, RefusedWritesRaiseAndRefusedDeletesReturnFalse) {
  TRegistry R;
  EXPECT_THROW(R.WriteString("x", "y"), ERegistryException) << "no key open";
  EXPECT_THROW(R.ReadString("x"), ERegistryException);
  EXPECT_FALSE(R.DeleteValue("x"));

  ASSERT_TRUE(R.OpenKey(KnownPackages, true));
  R.WriteString("kept", "1");
  // Set after R opened the key, so the refusal has to come at the write and not at the open. The
  // leading '\' and the different case check that the path is matched as OpenKey matches it.
  Registry::SetReadOnlyKey(String("\\") + "software\\embarcadero\\BDS\\18.0\\KNOWN PACKAGES");
  // Caught by hand rather than with EXPECT_THROW because the message is compared too; ADD_FAILURE
  // reports a write that went through.
  try {
    R.WriteString("new", "2");
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& E) {
    EXPECT_EQ(E.GetMessage(), "Failed to set data for 'new'");
  }
  EXPECT_FALSE(R.DeleteValue("kept"));
  EXPECT_EQ(ValueNames(R), std::vector<String>{"kept"});
  // An empty path lifts the restriction, so the refusals that follow can come only from the key
  // having been opened read-only.
  Registry::SetReadOnlyKey("");

  TRegistry ReadOnly;
  ASSERT_TRUE(ReadOnly.OpenKeyReadOnly(KnownPackages));
  EXPECT_THROW(ReadOnly.WriteString("x", "y"), ERegistryException);
  EXPECT_FALSE(ReadOnly.DeleteValue("kept"));

  // The hive replaced under an open key: writing there must not succeed silently.
  Registry::Clear();
  // R still has its key open by path, but the key is gone. The write must raise instead of quietly
  // making the key again, while the question in the next line is simply answered with false.
  EXPECT_THROW(R.WriteString("x", "y"), ERegistryException);
  EXPECT_FALSE(R.ValueExists("kept"));
}

TEST_F(RegistryTest, ANonStringValueIsNotReadAsAString) {
  // IsString is false, so the value's content is in RawText and Data stays empty. Reading it
  // raises rather than returning "", which a caller could not tell from a missing value.
  Registry::Restore({TKey{"K", {TValue{"n", "", false, "dword:00000001"}}}});
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("K", false));
  EXPECT_TRUE(R.ValueExists("n"));
  EXPECT_THROW(R.ReadString("n"), ERegistryException);
}

TEST_F(RegistryTest, TheObserverHearsEveryChangeAfterItIsMade) {
  std::vector<std::tuple<Registry::TChange, String, String, String>> Heard;
  size_t ValuesSeen = 0;
  // The observer calls back into the hive while the change is being reported, so Snapshot has to
  // work from inside the callback.
  Registry::SetObserver(
      [&](Registry::TChange C, const String& Key, const String& Name, const String& Data) {
        Heard.emplace_back(C, Key, Name, Data);
        // The host saves from here: the hive must be readable and already changed.
        for (const TKey& K : Registry::Snapshot()) ValuesSeen += K.Values.size();
      });
  TRegistry R;
  // One call makes two keys, and each is reported by itself, parent first.
  ASSERT_TRUE(R.OpenKey("A\\B", true));
  R.WriteString("n", "v");
  R.DeleteValue("n");
  R.DeleteValue("n");  // nothing changed, nothing heard
  using C = Registry::TChange;
  const std::vector<std::tuple<C, String, String, String>> Expected{
      {C::CreateKey, "A", "", ""},
      {C::CreateKey, "A\\B", "", ""},
      {C::WriteValue, "A\\B", "n", "v"},
      {C::DeleteValue, "A\\B", "n", ""},
  };
  EXPECT_EQ(Heard, Expected);
  EXPECT_EQ(ValuesSeen, 1u) << "the write was visible to the observer";
}

TEST_F(RegistryTest, WritesTheFormatRegeditExports) {
  // The root gets its section though it holds no values, and the value with the empty name is
  // written as '@'. Quotes and backslashes are escaped in value names and string data but not in
  // key paths; RawText goes out unchanged.
  const std::vector<TKey> Keys{
      TKey{"", {}},
      TKey{"Software", {TValue{"", "default", true, ""}}},
      TKey{"Software\\K",
           {TValue{"C:\\My Bpl\\a \"b\".bpl", "Desc \\ \"q\"", true, ""},
            TValue{"n", "", false, "dword:0000002a"}}},
  };
  const String Expected =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER]\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software]\r\n"
      "@=\"default\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\K]\r\n"
      "\"C:\\\\My Bpl\\\\a \\\"b\\\".bpl\"=\"Desc \\\\ \\\"q\\\"\"\r\n"
      "\"n\"=dword:0000002a\r\n"
      "\r\n";
  EXPECT_EQ(Registry::FormatRegFile(Keys), EncodeUtf16LEWithBom(Expected));
}

TEST_F(RegistryTest, AWrittenHiveReadsBackTheSame) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(KnownPackages, true));
  R.WriteString("C:\\Program Files (x86)\\Acme\\dclAcme150.bpl", "Acme \"Grid\" \\ Tools");
  R.WriteString("caf\xC3\xA9 \xF0\x9F\x98\x80", "\xCE\xA9");
  R.WriteString("lines", String("one\r\ntwo\nthree\0four", 18));  // only hex carries these
  // The key's default value, with empty data: it must come back as a value that exists, not vanish
  // because both its parts are empty.
  R.WriteString("", "");
  // A key without values has to survive the round trip as a bare section.
  ASSERT_TRUE(R.OpenKey("\\Software\\Other", true));
  R.CloseKey();
  // Taken before Restore replaces the whole hive. The value that is not a string is brought in by
  // Restore, since WriteString writes strings only.
  const std::vector<TKey> Hive = Registry::Snapshot();
  Registry::Restore({TKey{"Raw", {TValue{"bin", "", false, "hex(2):25,00,00,00"}}}});
  std::vector<TKey> WithRaw = Registry::Snapshot();
  // Skips the first key of Hive, the root, because WithRaw already begins with one.
  WithRaw.insert(WithRaw.end(), Hive.begin() + 1, Hive.end());

  const TBytes File = Registry::FormatRegFile(WithRaw);
  // Checked both ways: the list survives being written and read, and the file survives being read
  // and written, byte for byte.
  EXPECT_EQ(Registry::ParseRegFile(File, "HKCU.reg"), WithRaw);
  EXPECT_EQ(Registry::FormatRegFile(Registry::ParseRegFile(File, "HKCU.reg")), File);
}

TEST_F(RegistryTest, ReadsAHandWrittenRegedit4File) {
  const String Text =
      "REGEDIT4\n"
      "\n"
      "; written by hand, in the ANSI code page\n"
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0\\Known Packages]\n"
      "\"C:\\\\Bpl\\\\dclAcme150.bpl\"=\"Acme \\\"Grid\\\" caf\xE9\"\n"
      "\"$(BDS)\\\\bin\\\\dclstd250.bpl\" = \"Standard\"\n"
      "\"Gone\"=\"x\"\n"
      "\"Gone\"=-\n"
      "\"Bin\"=hex:01,02,\\\n"
      "  0a,FF\n"
      "@=\"def\"\n"
      "[HKEY_CURRENT_USER\\Software\\Old\\Sub]\n"
      "\"a\"=\"b\"\n"
      "[-HKEY_CURRENT_USER\\software\\old]\n"
      "\"ignored\"=\"in a deleted key\"\n";
  const std::vector<TKey> Keys = Registry::ParseRegFile(Ansi(Text), "HKCU.reg");
  // The parents named nowhere in the file appear as keys of their own. "Gone" leaves no trace, the
  // wrapped hex data is joined and put in lower case, and E9 has become C3 A9. Old and its Sub are
  // deleted despite the different case, and the value line under the deleted key is skipped
  // without an error.
  const std::vector<TKey> Expected{
      TKey{"", {}},
      TKey{"Software", {}},
      TKey{"Software\\Embarcadero", {}},
      TKey{"Software\\Embarcadero\\BDS", {}},
      TKey{"Software\\Embarcadero\\BDS\\18.0", {}},
      TKey{KnownPackages,
           {TValue{"C:\\Bpl\\dclAcme150.bpl", "Acme \"Grid\" caf\xC3\xA9", true, ""},
            TValue{"$(BDS)\\bin\\dclstd250.bpl", "Standard", true, ""},
            TValue{"Bin", "", false, "hex:01,02,0a,ff"}, TValue{"", "def", true, ""}}},
  };
  EXPECT_EQ(Keys, Expected);
}

// The comment forms regedit imports (checked against Wine's regedit): a line
// of its own, after a key, after data of every kind, between the lines of
// wrapped hex data. A ';' inside a quoted string or a key name is text.
TEST_F(RegistryTest, CommentsAreReadAsRegeditReadsThem) {
  const String Text =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; exported by hand\r\n"
      "[HKEY_CURRENT_USER\\K] ; the key\r\n"
      "\"s\"=\"a;b\" ; a string\r\n"
      "\"t\"=\"x\";tight\r\n"
      "\"d\"=dword:1 ; a dword\r\n"
      "\"h\"=hex:01,\\ ; wrapped\r\n"
      "   ; between the lines\r\n"
      "  02 ; last line\r\n"
      "\"gone\"=\"x\"\r\n"
      "\"gone\"=- ; deleted\r\n"
      "[HKEY_CURRENT_USER\\K\\a;b]]\r\n"
      "\"n\"=\"v\"\r\n";
  // dword:1 is filled up to eight digits. The wrapped hex value goes on past both the comment
  // after its '\' and the comment line, giving 01,02. In the last key line the name runs through
  // the ';' and the first ']' and ends at the second.
  const std::vector<TKey> Expected{
      TKey{"", {}},
      TKey{"K",
           {TValue{"s", "a;b", true, ""}, TValue{"t", "x", true, ""},
            TValue{"d", "", false, "dword:00000001"}, TValue{"h", "", false, "hex:01,02"}}},
      TKey{"K\\a;b]", {TValue{"n", "v", true, ""}}},
  };
  EXPECT_EQ(Registry::ParseRegFile(Ansi(Text), "HKCU.reg"), Expected);
}

TEST_F(RegistryTest, ReadsUtf8AndUtf16BigEndian) {
  const String Text =
      "Windows Registry Editor Version "
      "5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"n\"=\"caf\xC3\xA9\"\r\n";
  const std::vector<TKey> Expected{TKey{"", {}}, TKey{"K", {TValue{"n", "caf\xC3\xA9", true, ""}}}};
  // C3 A9 must come back as the one character é, not as two characters of the ANSI code page.
  EXPECT_EQ(Registry::ParseRegFile(Ansi(Text), "HKCU.reg"), Expected) << "UTF-8 without a mark";
  EXPECT_EQ(Registry::ParseRegFile(Ansi("\xEF\xBB\xBF" + Text), "HKCU.reg"), Expected);
  TBytes Be{0xFE, 0xFF};
  const TBytes Le = EncodeUtf16LEWithBom(Text);
  // Starts at 2 to leave out the little-endian mark, then swaps each pair: 'W' goes from 57 00 to
  // 00 57.
  for (size_t I = 2; I + 1 < Le.size(); I += 2) {
    Be.push_back(Le[I + 1]);
    Be.push_back(Le[I]);
  }
  EXPECT_EQ(Registry::ParseRegFile(Be, "HKCU.reg"), Expected);
}

// Regedit's 5.00 export is UTF-16 LE; one that lost its mark on the way is
// still read by its first line.
TEST_F(RegistryTest, ReadsUtf16LittleEndianWithoutItsMark) {
  // The euro sign is AC 20 in UTF-16 LE, with no zero byte, so the file is not simply ASCII with a
  // zero after each character.
  const String Text =
      "Windows Registry Editor Version "
      "5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"n\"=\"\xE2\x82\xAC\"\r\n";
  TBytes Unmarked = EncodeUtf16LEWithBom(Text);
  Unmarked.erase(Unmarked.begin(), Unmarked.begin() + 2);
  const std::vector<TKey> Expected{TKey{"", {}},
                                   TKey{"K", {TValue{"n", "\xE2\x82\xAC", true, ""}}}};
  EXPECT_EQ(Registry::ParseRegFile(Unmarked, "HKCU.reg"), Expected);
}

// What happens to a UTF-16 export on its way from one machine to another:
// each case says what is damaged, on which line and at which byte, instead
// of reading the rest as a mess of characters.
TEST_F(RegistryTest, DamagedUtf16IsReportedWithWhatAndWhere) {
  const String Text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0\\Known Packages]\r\n"
      "\"$(BDS)\\\\bin\\\\dclstd250.bpl\"=\"Standard Components\"\r\n";
  const TBytes Good = EncodeUtf16LEWithBom(Text);
  // A copy that takes the file for 8-bit text: every LF byte gets a CR byte
  // before it, or every CR byte goes.
  TBytes CrAdded;
  TBytes CrDropped;
  TBytes LfDropped;
  // Working on bytes is what does the damage. The line end 0D 00 0A 00 becomes 0D 00 0D 0A 00, and
  // from there the bytes pair up wrongly.
  for (uint8_t B : Good) {
    if (B == 0x0A) CrAdded.push_back(0x0D);
    CrAdded.push_back(B);
    if (B != 0x0D) CrDropped.push_back(B);
    if (B != 0x0A) LfDropped.push_back(B);
  }
  // LF-only UTF-16 (as some tools write it) through the same copy: no line
  // end is left at all, and the first line ran into the second.
  TBytes LfOnlyCrAdded;
  for (uint8_t B :
       EncodeUtf16LEWithBom("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n")) {
    if (B == 0x0A) LfOnlyCrAdded.push_back(0x0D);
    LfOnlyCrAdded.push_back(B);
  }
  TBytes Cut(Good.begin(), Good.end() - 1);
  TBytes Unmarked(Good.begin() + 2, Good.end());
  for (size_t I = 0; I < Unmarked.size(); ++I)
    if (Unmarked[I] == 0x0A) {
      // Only the first LF is touched. Without the break, the same LF would be found again one
      // place further on and the loop would never end.
      Unmarked.insert(Unmarked.begin() + static_cast<std::ptrdiff_t>(I), 0x0D);
      break;
    }
  // Appends 0xD83D, the first half of a pair, followed by a quote instead of the second half. 163
  // characters come before it, so it stands at byte 2 + 163 * 2 = 328.
  TBytes Surrogate = EncodeUtf16LEWithBom(Text + "\"x\"=\"");
  Surrogate.push_back(0x3D);
  Surrogate.push_back(0xD8);
  Surrogate.push_back('"');
  Surrogate.push_back(0);
  struct {
    const char* What;
    TBytes Data;
    String Message;
  } Cases[] = {
      {"a CR byte before each LF byte", CrAdded,
       "HKCU.reg, line 2: the file is UTF-16, but at byte 76 its characters go one byte out of "
       "step: a line-end conversion or a copy that took the file for 8-bit text added or dropped "
       "a byte there. Export the key again, or copy the export unchanged (as a binary file)"},
      {"every CR byte dropped", CrDropped, "HKCU.reg, line 1: the file is UTF-16, but at byte 74 "},
      {"LF-only, a CR byte before each LF byte", LfOnlyCrAdded,
       "HKCU.reg, line 1: the file is UTF-16, but at byte 74 "},
      {"every LF byte dropped", LfDropped, "HKCU.reg, line 2: the file is UTF-16, but at byte 76 "},
      {"no mark, the first line end broken", Unmarked,
       "HKCU.reg, line 2: the file is UTF-16, but at byte 74 "},
      {"the last byte cut off", Cut,
       "HKCU.reg, line 5: the file ends in the middle of a UTF-16 "
       "character"},
      {"half a surrogate pair", Surrogate,
       "HKCU.reg, line 5: a UTF-16 character is broken at "
       "byte 328 (half of a surrogate pair, 0xD83D)"},
      {"a hive file", Ansi(String("regf\x01\0\0\0", 8)),
       "HKCU.reg, line 1: this is a registry hive file, not a .reg export"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    try {
      Registry::ParseRegFile(Case.Data, "HKCU.reg");
      ADD_FAILURE() << "no error";
    } catch (const ERegistryException& E) {
      // rfind from position 0 can match only at the start, so this is a prefix test, and a case
      // may give just the opening of its message.
      EXPECT_EQ(E.GetMessage().rfind(Case.Message, 0), 0u) << E.GetMessage();
    }
  }
}

TEST_F(RegistryTest, AKeyOfAnotherRootIsNamedInFull) {
  const String Text =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Embarcadero\\BDS\\18.0] ; the installation\r\n";
  try {
    Registry::ParseRegFile(Ansi(Text), "user.reg");
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& E) {
    // The key is quoted as the file spells it, without the comment after it, and the line number
    // counts the blank line.
    EXPECT_EQ(E.GetMessage(),
              "user.reg, line 4: the key [HKEY_LOCAL_MACHINE\\SOFTWARE\\Embarcadero\\BDS\\18.0] is "
              "not the current user's: only keys of HKEY_CURRENT_USER are read");
  }
}

TEST_F(RegistryTest, AMalformedLineIsReportedWithItsNumberAndNothingIsLoaded) {
  const String Head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n";
  struct {
    String Text;
    int Line;
  } Cases[] = {
      {"", 1},
      {"REGEDIT5\r\n", 1},
      {"\r\n\r\nnot a header\r\n", 3},
      {"REGEDIT4\r\n\"v\"=\"before any key\"\r\n", 2},
      {Head + "\"open=\"x\r\n", 4},
      {Head + "\"n\"=\"open\r\n", 4},
      {Head + "\"n\"\"x\"\r\n", 4},
      {Head + "\"n\"=\"x\" trailing\r\n", 4},
      {Head + "\"n\"=\"x\" \"y\" ; two strings\r\n", 4},
      {Head + "\"n\"=dword:1 x ; text before the comment\r\n", 4},
      {Head + "[HKEY_CURRENT_USER\\K] text\r\n", 4},
      {Head + "# not a comment\r\n", 4},
      {Head + "\"n\"=text\r\n", 4},
      {Head + "\"n\"=dword:123456789\r\n", 4},
      {Head + "\"n\"=hex:1,2,zz\r\n", 4},
      {Head + "\"n\"=hex(1):41\r\n", 4},
      {Head + "\"n\"=hex(x):00\r\n", 4},
      {Head + "bare line\r\n", 4},
      {Head + "[HKEY_CURRENT_USER\\Unclosed\r\n", 4},
      {Head + "[HKEY_LOCAL_MACHINE\\Software]\r\n", 4},
      {Head + "[HKEY_CURRENT_USER\\A\\\\B]\r\n", 4},
      {Head + "[-HKEY_CURRENT_USER]\r\n", 4},
      {Head + String("[HKEY_CURRENT_USER\\A\0B]\r\n", 25), 4},
      {Head + String("\"a\0b\"=\"x\"\r\n", 11), 4},
      {Head + "\"a\"=\"b\"\r\n\r\n\"n\"=hex:00,\\\r\n  01,\\\r\n  zz\r\n[x]\r\n", 6},
  };
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("Existing", true));
  // Gives the hive some content, so the comparison at the end would show a loss as well as an
  // addition.
  R.WriteString("v", "kept");
  const std::vector<TKey> Before = Registry::Snapshot();
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    try {
      Registry::ParseRegFile(Ansi(Case.Text), "C:\\Root\\HKCU.reg");
      ADD_FAILURE() << "no error";
    } catch (const ERegistryException& E) {
      EXPECT_EQ(
          E.GetMessage().rfind("C:\\Root\\HKCU.reg, line " + std::to_string(Case.Line) + ": ", 0),
          0u)
          << E.GetMessage();
    }
  }
  EXPECT_EQ(Registry::Snapshot(), Before) << "parsing never touches the live hive";
}

TEST_F(RegistryTest, RestoreBringsAnyListIntoHiveForm) {
  // Both entries name one key and both n and N one value: the first spelling stays and the later
  // data wins, so n holds "2". The root and the parent A, absent from the list, are added.
  Registry::Restore({TKey{"A\\B", {TValue{"n", "1", true, ""}}},
                     TKey{"a\\b", {TValue{"N", "2", true, ""}, TValue{"m", "3", true, ""}}}});
  const std::vector<TKey> Expected{
      TKey{"", {}},
      TKey{"A", {}},
      TKey{"A\\B", {TValue{"n", "2", true, ""}, TValue{"m", "3", true, ""}}},
  };
  EXPECT_EQ(Registry::Snapshot(), Expected);
  EXPECT_THROW(Registry::Restore({TKey{"A\\\\B", {}}}), ERegistryException);
  EXPECT_EQ(Registry::Snapshot(), Expected) << "a refused restore changes nothing";
}

TEST_F(RegistryTest, NamesWithLineBreaksAreRefusedRatherThanWrittenBroken) {
  // The format is read line by line, so a line break inside a quoted name would split its entry.
  // String data with breaks can be written as hex instead; a name has no such form.
  EXPECT_THROW(Registry::FormatRegFile({TKey{"K", {TValue{"a\nb", "x", true, ""}}}}),
               ERegistryException);
}

}  // namespace
