// A project's settings file: its name, the exact bytes written, what a load
// makes of hand-edited files, and that a failed load or save changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "uPackageVelmoran.Config.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<String>;

// Takes UTF-8 text and returns the raw UTF-16 LE bytes, mark first, in a String, so that Put can
// write them to the host file unchanged.
String Utf16LE(const String& Text) {
  const TBytes Data = EncodeUtf16LEWithBom(Text);
  return String(Data.begin(), Data.end());
}

// Swaps the two bytes of each unit of the little-endian form, mark included: FF FE becomes FE FF,
// and "x" goes from 78 00 to 00 78.
String Utf16BE(const String& Text) {
  String Data = Utf16LE(Text);
  for (size_t I = 0; I + 1 < Data.size(); I += 2) std::swap(Data[I], Data[I + 1]);
  return Data;
}

// Its settings file is C:\Work\App.velmrn, the name Put and Get fall back on, so a test that
// passes Project and one that reads Get() speak of the same file.
const char* const Project = "C:\\Work\\App.dproj";

// Each test gets a temporary directory that stands for the machine: C:\Work\App.velmrn in the code
// under test is Root/drive_c/Work/App.velmrn on the host. Tests place and read bytes by the host
// path and load and save by the Windows path.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A save does not create a missing directory, so C:\Work has to exist before any test writes
    // there.
    fs::create_directories(Root + "/drive_c/Work");
    SetMachineRoot(Root);
  }
  void TearDown() override {
    // These settings outlive the fixture object. A rename failure still pending here would hit a
    // save in some later test, and a machine root left set would point later tests at this test's
    // directory.
    SetFailNextAtomicRenames(0);
    SetAnsiCodePage(1252);
    SetMachineRoot("");
  }
  // Rel is relative to C:\Work and must use the exact letter case of the host file.
  String Host(const String& Rel) const { return Root + "/drive_c/Work/" + Rel; }
  void Put(const String& Content, const String& Name = "App.velmrn") const {
    WriteHostFile(Host(Name), Content);
  }
  String Get(const String& Name = "App.velmrn") const { return ReadHostFile(Host(Name)); }
  // Changes the lists in place through the pointers the config hands out, and clears them first,
  // so it can be used again on a config that already holds entries.
  static void Fill(TVelmoranConfig& Config, const String& Path, const Lines& Required,
                   const Lines& Forbidden) {
    Config.SetDefaultPath(Path);
    Config.GetListRequired()->Clear();
    for (const String& S : Required) Config.GetListRequired()->Add(S);
    Config.GetListForbidden()->Clear();
    for (const String& S : Forbidden) Config.GetListForbidden()->Add(S);
  }
  // Lists are compared as vectors, so order, duplicates and letter case count. The checks do not
  // stop the test, and a failure in a table loop is told apart by the caller's SCOPED_TRACE.
  static void ExpectSettings(const TVelmoranConfig& Config, const String& Path,
                             const Lines& Required, const Lines& Forbidden) {
    EXPECT_EQ(Config.GetDefaultPath(), Path);
    EXPECT_EQ(Config.GetListRequired()->ToVector(), Required);
    EXPECT_EQ(Config.GetListForbidden()->ToVector(), Forbidden);
  }

  // Must stay above Root, which is initialised from it: members are built in the order they are
  // declared.
  TTempDir Temp{"velmoran-config"};
  String Root = Temp.Path();
};

// The extension runs from the last dot, but only if no backslash follows that dot:
// "App.Main.dproj" loses ".dproj" alone, while "C:\Work.old\App" has no extension and gets one
// added. In "a.b/App" the slash does not count, so ".b/App" is taken as the extension and
// replaced.
TEST_F(ConfigTest, NamesTheSettingsFileAfterTheProject) {
  struct {
    const char* Given;
    const char* Settings;
  } Cases[] = {
      {"C:\\Work\\App.dproj", "C:\\Work\\App.velmrn"},
      {"C:\\Work\\App.Main.dproj", "C:\\Work\\App.Main.velmrn"},
      {"C:\\Work\\App", "C:\\Work\\App.velmrn"},
      {"C:\\Work.old\\App", "C:\\Work.old\\App.velmrn"},
      {"C:\\Work\\a.b/App", "C:\\Work\\a.velmrn"},  // '/' separates nothing here
      {"C:App.dproj", "C:App.velmrn"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Given);
    EXPECT_EQ(TVelmoranConfig::SettingsFileName(Case.Given), Case.Settings);
  }
  // The table checks the name as text only; this save shows that the file on disk is named by the
  // same rule.
  TVelmoranConfig Config;
  Config.SaveToFile("C:\\Work\\App.Main.dproj");
  EXPECT_TRUE(fs::exists(Host("App.Main.velmrn")));
}

TEST_F(ConfigTest, EmptySettingsMakeTheSevenLineFileAndReadBackEmpty) {
  TVelmoranConfig Config;
  EXPECT_EQ(Config.GetFileName(), "");
  Config.SaveToFile(Project);
  const String Expected = "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n\r\n[Forbidden]\r\n\r\n";
  // Checks the literal above by hand count, line ends included: 12 + 14 + 2 for Settings, 12 + 2
  // for Required, 13 + 2 for Forbidden.
  EXPECT_EQ(Expected.size(), 57u);
  EXPECT_EQ(Get(), Expected);
  // The config remembers the project's name, not that of the settings file derived from it.
  EXPECT_EQ(Config.GetFileName(), Project);

  // Without these values a load that did nothing would pass as well, because the config was empty
  // to begin with.
  Fill(Config, "x", {"a"}, {"b"});
  Config.LoadFromFile(Project);
  ExpectSettings(Config, "", {}, {});
}

// The writer neither trims nor escapes. The empty entry becomes a blank line of its own, followed
// by the blank line that ends the section, and "[x]" goes out as it is even though it looks like a
// header.
TEST_F(ConfigTest, WritesEntriesExactlyAsHeld) {
  TVelmoranConfig Config;
  Fill(Config, " $(PROJECTDIR)\\Bpl ", {"b.bpl", "", " a = b "}, {"dcl*.bpl", "[x]"});
  Config.SaveToFile(Project);
  EXPECT_EQ(Get(),
            "[Settings]\r\nDefaultPath= $(PROJECTDIR)\\Bpl \r\n\r\n"
            "[Required]\r\nb.bpl\r\n\r\n a = b \r\n\r\n"
            "[Forbidden]\r\ndcl*.bpl\r\n[x]\r\n\r\n");
}

// The choice is made for the whole file, not per line. In the second case the code page does have
// the "\xC3\xB3", but other letters are missing from it, so all of the text goes out as UTF-8. The
// '?' case guards against taking a question mark in the converted text as proof of a lost
// character.
TEST_F(ConfigTest, WritesTheCodePageUnlessItWouldLoseACharacter) {
  struct TCase {
    const char* Name;
    const char* Entry;
    String Bytes;  // of the entry's line in the file
    bool Utf8;
  };
  const TCase Cases[] = {
      {"the code page holds it: byte for byte as ever", "\xC3\xA9t\xC3\xA9.bpl", "\xE9t\xE9.bpl",
       false},
      {"one it lacks: all of it as UTF-8 with a mark",
       "Bpl\\dcl\xC5\x81\xC3\xB3"
       "d\xC5\xBA_\xD0\x96.bpl",
       "Bpl\\dcl\xC5\x81\xC3\xB3"
       "d\xC5\xBA_\xD0\x96.bpl",
       true},
      {"a literal '?' is no loss", "dcl?.bpl", "dcl?.bpl", false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TVelmoranConfig Config;
    Fill(Config, "", {Case.Entry}, {});
    // The cases overwrite one file. This config never read it, so the encoding found there has no
    // say: the last case writes no mark over the marked file of the case before.
    Config.SaveToFile(Project);
    const String Expected = String(Case.Utf8 ? "\xEF\xBB\xBF" : "") +
                            "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n" + Case.Bytes +
                            "\r\n\r\n[Forbidden]\r\n\r\n";
    EXPECT_EQ(Get(), Expected);
  }
}

// Some entries come back changed because the format has no escapes. In the header-like case the
// file holds [Required] a, [Forbidden] b, then a second [Forbidden] with c; the first section of a
// name wins, so b is read as forbidden and c is dropped. In the last case, losing the invisible
// character would leave a line starting with ';', which the reader skips.
TEST_F(ConfigTest, SaveAndLoadKeepWhatTheFormatCanHold) {
  struct {
    const char* Name;
    String Path;
    Lines Required, Forbidden;
    String PathBack;
    Lines RequiredBack, ForbiddenBack;
  } Cases[] = {
      {"order and duplicates", "", {"b", "a", "b", "B"}, {"x"}, "", {"b", "a", "b", "B"}, {"x"}},
      {"blanks trimmed", "  C:\\Pkg  ", {"  a.bpl\t"}, {}, "C:\\Pkg", {"a.bpl"}, {}},
      {"blanks around the first '=' removed", "", {"a = b = c"}, {}, "", {"a=b = c"}, {}},
      {"empty and ';' entries vanish", "", {"", ";x", "a"}, {";"}, "", {"a"}, {}},
      {"a header-like entry takes the entries after it",
       "",
       {"a", "[Forbidden]", "b"},
       {"c"},
       "",
       {"a"},
       {"b"}},
      {"quotes kept", "\"C:\\My Pkg\"", {"\"x y.bpl\""}, {}, "\"C:\\My Pkg\"", {"\"x y.bpl\""}, {}},
      {"ANSI characters survive",
       "C:\\Caf\xC3\xA9",
       {"\xC3\xA9t\xC3\xA9.bpl"},
       {},
       "C:\\Caf\xC3\xA9",
       {"\xC3\xA9t\xC3\xA9.bpl"},
       {}},
      {"others survive too",
       "C:\\\xCE\xA9",
       {"\xE4\xB8\xAD.bpl"},
       {},
       "C:\\\xCE\xA9",
       {"\xE4\xB8\xAD.bpl"},
       {}},
      {"an invisible one survives, and no entry turns into a comment",
       "",
       {"\xE2\x80\x8B;x.bpl"},
       {},
       "",
       {"\xE2\x80\x8B;x.bpl"},
       {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TVelmoranConfig Saved;
    Fill(Saved, Case.Path, Case.Required, Case.Forbidden);
    Saved.SaveToFile(Project);
    // A second config, so that what is compared can only have come from the file.
    TVelmoranConfig Loaded;
    Loaded.LoadFromFile(Project);
    ExpectSettings(Loaded, Case.PathBack, Case.RequiredBack, Case.ForbiddenBack);
  }
}

// The reader ends lines at CR, LF or both. A mark decides the encoding; without one, bytes that
// form valid UTF-8 are read as UTF-8 and others by the code page, so a lone E9 becomes "\xC3\xA9".
// Bytes that cannot be decoded, such as FF after a UTF-8 mark or the odd last byte of UTF-16, turn
// into U+FFFD instead of failing the load.
TEST_F(ConfigTest, ReadsHandEditedFiles) {
  const String Bom8 = "\xEF\xBB\xBF";
  // The NUL case passes explicit lengths because a String made from a plain literal would end at
  // the first NUL. NULs at the ends of a line are trimmed like blanks, and the one between a and b
  // stays.
  struct {
    const char* Name;
    String File;
    String Path;
    Lines Required, Forbidden;
  } Cases[] = {
      {"any letter case",
       "[settings]\r\ndefaultpath=C:\\Pkg\r\n[REQUIRED]\r\na\r\n[forBIDden]\r\nb\r\n",
       "C:\\Pkg",
       {"a"},
       {"b"}},
      {"only Settings", "[Settings]\r\nDefaultPath=C:\\Pkg\r\n", "C:\\Pkg", {}, {}},
      {"other sections, keys and comments ignored",
       "top=1\r\n[Other]\r\nDefaultPath=no\r\n[Settings]\r\n; c\r\nName=x\r\n DefaultPath = p = q "
       "\r\n"
       "[Required]\r\n; skipped\r\nk=v\r\n",
       "p = q",
       {"k=v"},
       {}},
      {"a value after the first '='", "[Settings]\r\nDefaultPath==x=\r\n", "=x=", {}, {}},
      {"CR only", "[Settings]\rDefaultPath=p\r[Required]\ra\rb", "p", {"a", "b"}, {}},
      {"a repeated section or key: the first wins",
       "[Settings]\nDefaultPath=first\nDefaultPath=second\n[Required]\na\n[Settings]\nDefaultPath="
       "third\n"
       "[required]\nb\n",
       "first",
       {"a"},
       {}},
      {"UTF-8 mark", Bom8 + "[Settings]\r\nDefaultPath=\xCE\xA9\r\n", "\xCE\xA9", {}, {}},
      {"UTF-16 LE mark", Utf16LE("[Required]\r\n\xC3\xA9"), "", {"\xC3\xA9"}, {}},
      {"UTF-16 BE mark", Utf16BE("[Required]\nx\n"), "", {"x"}, {}},
      {"ANSI without a mark", "[Required]\r\n\xE9t\xE9\r\n", "", {"\xC3\xA9t\xC3\xA9"}, {}},
      {"UTF-8 without a mark, as today's editors save it",
       "[Settings]\nDefaultPath=C:\\Components\\B\xC3\xBC"
       "cher\n",
       "C:\\Components\\B\xC3\xBC"
       "cher",
       {},
       {}},
      {"invalid UTF-8 after a mark", Bom8 + "[Required]\r\na\xFF\r\n", "", {"a\xEF\xBF\xBD"}, {}},
      {"odd UTF-16 byte count", Utf16LE("[Required]\na") + "b", "", {"a\xEF\xBF\xBD"}, {}},
      {"NUL bytes", String("[Required]\0\r\n\0a\0b\0\r\n", 19), "", {String("a\0b", 3)}, {}},
      {"empty file", "", "", {}, {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Put(Case.File);
    TVelmoranConfig Config;
    Config.LoadFromFile(Project);
    ExpectSettings(Config, Case.Path, Case.Required, Case.Forbidden);
  }
}

// A save rewrites the file whole even when the settings read from it are the
// same: what the reader passed over (comments, other sections and keys,
// blanks) must not linger in the file. Its encoding stays.
TEST_F(ConfigTest, SavingAHandEditedFileKeepsNothingButTheSettings) {
  // The settings in this file are plain ASCII, which the code page could hold, so the mark
  // expected after the save can only come from the encoding remembered by the load.
  Put("\xEF\xBB\xBF; mine\r\n[Other]\r\nk=v\r\n[settings]\r\nName=x\r\n defaultpath = p \r\n"
      "[required]\r\n  a \r\n\r\n; note\r\n");
  TVelmoranConfig Config;
  Config.LoadFromFile(Project);
  Config.SaveToFile();
  EXPECT_EQ(
      Get(),
      "\xEF\xBB\xBF[Settings]\r\nDefaultPath=p\r\n\r\n[Required]\r\na\r\n\r\n[Forbidden]\r\n\r\n");
}

// A teammate on another code page must read the names the file was written
// with: a file is written back in the encoding it was read in, whatever its
// text now holds.
TEST_F(ConfigTest, ASaveKeepsTheEncodingTheFileWasReadIn) {
  // The code page holds this name too, with the u-umlaut as the single byte FC instead of C3 BC. A
  // save that chose its encoding afresh would therefore write FC in the UTF-8 and UTF-16 cases and
  // fail them.
  const String Umlaut =
      "B\xC3\xBC"
      "cher.bpl";
  // The expected file as UTF-8 without a mark; the cases put a mark in front or convert it. The
  // ANSI case spells out its own bytes.
  const String Text = "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n" + Umlaut +
                      "\r\nx.bpl\r\n\r\n[Forbidden]\r\n\r\n";
  const String Bom8 = "\xEF\xBB\xBF";
  struct {
    const char* Name;
    String File;  // as read
    String Saved;
  } Cases[] = {
      {"UTF-8 with a mark, text the code page holds", Bom8 + "[Required]\r\n" + Umlaut,
       Bom8 + Text},
      {"UTF-8 with a mark, ASCII only", Bom8 + "[Required]\r\na.bpl", Bom8 + Text},
      {"UTF-8 without a mark", "[Required]\n" + Umlaut, Text},
      {"UTF-16 LE", Utf16LE("[Required]\r\n" + Umlaut), Utf16LE(Text)},
      {"UTF-16 BE", Utf16BE("[Required]\r\n" + Umlaut), Utf16BE(Text)},
      {"ANSI",
       "[Required]\r\nB\xFC"
       "cher.bpl",
       "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\nB\xFC"
       "cher.bpl\r\nx.bpl\r\n\r\n"
       "[Forbidden]\r\n\r\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Put(Case.File);
    TVelmoranConfig Config;
    Config.LoadFromFile(Project);
    // The list is changed after the load, so the save cannot get by with handing back the bytes it
    // read. In the ASCII-only case this also brings in the first character outside ASCII.
    Config.GetListRequired()->Clear();
    Config.GetListRequired()->Add(Umlaut);
    Config.GetListRequired()->Add("x.bpl");
    Config.SaveToFile();
    EXPECT_EQ(Get(), Case.Saved);
    // And read back as it was written, by this reader as by any other.
    TVelmoranConfig Again;
    // Matters most for UTF-8 without a mark, where the reader has to recognise the encoding from
    // the bytes alone.
    Again.LoadFromFile(Project);
    EXPECT_EQ(Again.GetListRequired()->ToVector(), (Lines{Umlaut, "x.bpl"}));
  }
}

// Ten MiB on one line: a reader with a fixed line buffer would cut it or split it into several
// entries. The short line after it shows that reading goes on at the right place.
TEST_F(ConfigTest, AHugeLineIsReadWhole) {
  const String Long(10 * 1024 * 1024, 'x');
  Put("[Required]\r\n" + Long + "\r\nnext\r\n");
  TVelmoranConfig Config;
  Config.LoadFromFile(Project);
  // Stops the test on a wrong count, since the lines below read entries 0 and 1.
  ASSERT_EQ(Config.GetListRequired()->GetCount(), 2);
  // Comparing sizes keeps ten million characters out of the failure message.
  EXPECT_EQ(Config.GetListRequired()->Get(0).size(), Long.size());
  EXPECT_EQ(Config.GetListRequired()->Get(1), "next");
}

TEST_F(ConfigTest, LoadingReplacesContentsNotTheLists) {
  Put("[Required]\r\nnew\r\n");
  TVelmoranConfig Config;
  // Taken before the load, as a caller might hold them. If the load swapped in new lists, such
  // pointers would no longer lead to the config's entries.
  TStrings* Required = Config.GetListRequired();
  TStrings* Forbidden = Config.GetListForbidden();
  Fill(Config, "old", {"old1", "old2"}, {"old3"});
  Config.LoadFromFile("C:\\Work\\App.dproj");
  EXPECT_EQ(Config.GetListRequired(), Required);
  EXPECT_EQ(Config.GetListForbidden(), Forbidden);
  ExpectSettings(Config, "", {"new"}, {});

  // A missing file gives empty settings and still takes the name.
  Config.LoadFromFile("C:\\Work\\Other.dproj");
  // The "new" entry from the load before must be gone: a missing file counts as empty settings,
  // not as a reason to keep the old ones.
  ExpectSettings(Config, "", {}, {});
  EXPECT_EQ(Config.GetFileName(), "C:\\Work\\Other.dproj");
}

TEST_F(ConfigTest, SaveWithoutANameWritesWhereTheLastLoadRead) {
  TVelmoranConfig Config;
  // No settings file exists yet, so this load only sets the name that the save without an argument
  // uses later.
  Config.LoadFromFile("c:\\WORK\\app.dproj");
  Fill(Config, "p", {"a"}, {});
  Config.SaveToFile();
  // A new file keeps the letter case it was given; its directory is found in any case.
  EXPECT_EQ(Get("app.velmrn"),
            "[Settings]\r\nDefaultPath=p\r\n\r\n[Required]\r\na\r\n\r\n[Forbidden]\r\n\r\n");
  EXPECT_EQ(Config.GetFileName(), "c:\\WORK\\app.dproj");
}

TEST_F(ConfigTest, AFileThatCannotBeReadChangesNothing) {
  // A directory in the file's place makes the open fail. Simply leaving the file out would not do,
  // because a missing file loads as empty settings.
  fs::create_directories(Host("App.velmrn"));
  TVelmoranConfig Config;
  // The name and values set here must outlast the failed load, so the load may change the config
  // only after the file has been read.
  Config.SetFileName("C:\\Work\\Before.dproj");
  Fill(Config, "p", {"a"}, {"b"});
  try {
    Config.LoadFromFile(Project);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& E) {
    // The message has to quote the settings file by its Windows name, neither the project file nor
    // the host path.
    EXPECT_NE(E.GetMessage().find("\"C:\\Work\\App.velmrn\""), String::npos) << E.GetMessage();
  }
  EXPECT_EQ(Config.GetFileName(), "C:\\Work\\Before.dproj");
  ExpectSettings(Config, "p", {"a"}, {"b"});
}

TEST_F(ConfigTest, AFailedSaveKeepsTheEarlierFileAndName) {
  const String Earlier = "[Settings]\r\nDefaultPath=earlier\r\n";
  Put(Earlier);
  // A second file for the read-only case, so that the interrupted save and the refused one each
  // have an earlier file to leave intact.
  Put(Earlier, "ReadOnly.velmrn");
  ::chmod(Host("ReadOnly.velmrn").c_str(), 0444);
  // The saves fail at different points: at the final rename, on a target that is write-protected,
  // and on a directory that is not there. A rename alone would not notice the protection, because
  // POSIX checks the directory's permissions for it and not the file's.
  struct {
    const char* Name;
    const char* Project;
    const char* Settings;
    bool FailRename;
  } Cases[] = {
      {"interrupted before the rename", Project, "C:\\Work\\App.velmrn", true},
      {"read-only file", "C:\\Work\\ReadOnly.dproj", "C:\\Work\\ReadOnly.velmrn", false},
      {"missing directory", "C:\\Work\\Gone\\App.dproj", "C:\\Work\\Gone\\App.velmrn", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TVelmoranConfig Config;
    Config.SetFileName("C:\\Work\\Before.dproj");
    Fill(Config, "new", {"a"}, {});
    // Arms one failing rename for the first case and disarms it for the others, which have to fail
    // for their own reason.
    SetFailNextAtomicRenames(Case.FailRename ? 1 : 0);
    try {
      Config.SaveToFile(Case.Project);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
      EXPECT_NE(E.GetMessage().find(String("\"") + Case.Settings + "\""), String::npos)
          << E.GetMessage();
    }
    // The name passed to a save is taken over only once the save has succeeded.
    EXPECT_EQ(Config.GetFileName(), "C:\\Work\\Before.dproj");
    ExpectSettings(Config, "new", {"a"}, {});
  }
  EXPECT_EQ(Get(), Earlier);
  EXPECT_EQ(Get("ReadOnly.velmrn"), Earlier);
  // A failed save must not create the directory it missed.
  EXPECT_FALSE(fs::exists(Root + "/drive_c/Work/Gone"));
  // Only App.velmrn and ReadOnly.velmrn may remain; a temporary file from the interrupted save
  // would make it three.
  size_t Files = 0;
  for ([[maybe_unused]] const auto& E : fs::directory_iterator(Root + "/drive_c/Work")) ++Files;
  EXPECT_EQ(Files, 2u) << "no temporary file is left behind";
}

}  // namespace
