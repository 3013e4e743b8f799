// Reading INI text whole: trimming, sections without regard to case, entries
// kept as lines, and the first of a repeated section or key winning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "System.IniFiles.h"
#include "System.SysUtils.Files.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Returns the lines of a section as a vector for direct comparison; a missing section gives an
// empty one.
std::vector<String> Section(const TMemIniFile& Ini, const String& Name) {
  TStringList L;
  Ini.ReadSectionValues(Name, L);
  return L.ToVector();
}

using Lines = std::vector<String>;

TEST(IniFilesTest, SectionLinesFollowTheReadingRules) {
  struct {
    const char* Name;
    String Text;
    Lines List;
  } Cases[] = {
      {"trimmed, blank and ';' lines skipped",
       "[List]\r\n  a  \r\n\r\n; note\r\n\t;also\r\nb\x01\r\n",
       {"a", "b"}},
      {"blanks around the first '=' dropped, later ones kept",
       "[List]\r\nname = value = more \r\n=x\r\ny=\r\n",
       {"name=value = more", "=x", "y="}},
      {"section name trimmed and any case", "[  LIST ]\r\na\r\n", {"a"}},
      {"lines before the first section skipped", "a\r\nb=c\r\n[List]\r\nd\r\n", {"d"}},
      {"a header-like line opens a section", "[List]\r\na\r\n[x]\r\nb\r\n[list2]\r\n", {"a"}},
      {"a lone bracket is a line", "[List]\r\n[\r\n]\r\n[a\r\n", {"[", "]", "[a"}},
      {"LF alone", "[List]\na\nb\n", {"a", "b"}},
      {"CR alone", "[List]\ra\rb", {"a", "b"}},
      {"mixed breaks", "[List]\r\ra\n\rb\r\n", {"a", "b"}},
      {"order and duplicates kept", "[List]\nb\na\nb\nB\n", {"b", "a", "b", "B"}},
      {"a repeated section: the first wins", "[List]\na\n[Other]\nx\n[LIST]\nb\n", {"a"}},
      {"missing section", "[Other]\na\n", {}},
      {"NUL inside a line kept", String("[List]\na\0b\n", 11), {String("a\0b", 3)}},
  };
  // Each line is trimmed first, control characters included, so "b\x01" becomes "b". Then only the
  // blanks around the first '=' go: "name = value = more " turns into "name=value = more". In the
  // NUL case the length 11 keeps the text from ending at the NUL.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A new object for each case, so no section of an earlier text can answer for a later one.
    TMemIniFile Ini;
    Ini.SetText(Case.Text);
    EXPECT_EQ(Section(Ini, "List"), Case.List);
  }
}

TEST(IniFilesTest, ReadStringTakesTheFirstMatchingKey) {
  TMemIniFile Ini;
  Ini.SetText(
      "[Settings]\r\n"
      "Other=1\r\n"
      "defaultpath = \"C:\\Pkg\" = x\r\n"
      "DefaultPath=second\r\n"
      "NoEquals\r\n"
      "[settings]\r\n"
      "Late=1\r\n");
  // The key matches despite its case, and the earlier of the two lines wins. The value is all that
  // follows the first '=', with its quotes and the second '=' kept.
  EXPECT_EQ(Ini.ReadString("SETTINGS", "DefaultPath", "none"), "\"C:\\Pkg\" = x");
  EXPECT_EQ(Ini.ReadString("Settings", "NoEquals", "none"), "none")
      << "a line without '=' is no key";
  EXPECT_EQ(Ini.ReadString("Settings", "Late", "none"), "none") << "the repeated section is hidden";
  EXPECT_EQ(Ini.ReadString("Missing", "DefaultPath", "none"), "none");
  EXPECT_TRUE(Ini.SectionExists("SeTTings"));
  TStringList Names;
  Ini.ReadSections(Names);
  // The repeated section is not listed again, and the name keeps its first spelling.
  EXPECT_EQ(Names.ToVector(), Lines{"Settings"});
}

TEST(IniFilesTest, ReadingReplacesTheListContents) {
  TMemIniFile Ini;
  Ini.SetText("[List]\na\n");
  TStringList L{"old1", "old2"};
  Ini.ReadSectionValues("List", L);
  EXPECT_EQ(L.ToVector(), Lines{"a"});
  // A missing section must empty the list as well, or the "a" from the call before would pass for
  // its content.
  Ini.ReadSectionValues("Missing", L);
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(IniFilesTest, FilesAreDecodedAndAMissingFileIsEmpty) {
  const TTempDir Temp("velmoran-ini");
  fs::create_directories(Temp.File("drive_c/Dir.ini"));
  // Twelve bytes: the two of the mark, then '[', 'L', ']', LF and e-acute at two bytes each. The
  // explicit length is needed because every second byte after the mark is NUL.
  WriteHostFile(Temp.File("drive_c/Utf16.ini"), String("\xFF\xFE[\0L\0]\0\n\0\xE9\0", 12));
  SetMachineRoot(Temp.Path());

  EXPECT_EQ(Section(TMemIniFile("C:\\utf16.INI"), "l"), Lines{"\xC3\xA9"});
  const TMemIniFile Missing("C:\\Missing.ini");
  EXPECT_FALSE(Missing.SectionExists("L"));
  EXPECT_EQ(Missing.GetFileName(), "C:\\Missing.ini");
  // A file that is absent reads as empty, but a name that exists and cannot be read as a file
  // raises.
  EXPECT_THROW(TMemIniFile("C:\\Dir.ini"), EFOpenError);

  // There is no fixture here, so the process-wide root is reset by hand for the tests that follow.
  SetMachineRoot("");
}

}  // namespace
