// The IDE's own files are UTF-8 whatever the ANSI code page says: a name
// with umlauts reaches the IDE as written, and a line in another encoding is
// refused with the file and line instead of becoming other letters.
#include "HostFixture.h"
#include "IniText.h"

using ::testing::HasSubstr;

namespace {

const String Joerg = "C:\\Users\\J\xC3\xB6rg\\Projekte";
const String Check =
    "Pr\xC3\xBC"
    "fversion";  // "Prüfversion"
const String Bom = "\xEF\xBB\xBF";

String IdeIni(const String& CurrentDir) {
  return "[IDE]\r\nCurrentDir=" + CurrentDir + "\r\nAnsiCodePage=1252\r\n[Environment]\r\n" +
         "HOME=" + CurrentDir + "\r\nPATH=C:\\Windows\\System32\r\n";
}

String Utf16LE(const String& Ascii) {
  String Result = "\xFF\xFE";
  for (char C : Ascii) Result += String(1, C) + '\0';
  return Result;
}

}  // namespace

TEST_F(THostTest, IdeIniIsReadAsUtf8WithOrWithoutAByteOrderMark) {
  Machine().AddIDEPackages();
  for (const String& Text : {IdeIni(Joerg), Bom + IdeIni(Joerg)}) {
    Machine().WriteIdeIni(Text);
    StartIDE();
    EXPECT_EQ(IDE().GetOptions().CurrentDir, Joerg);
    EXPECT_EQ(GetEnvironmentVariable("HOME"), Joerg);
    IDE().Quit();
  }
  // Notepad's "Unicode" is UTF-16 with its mark, and that is honoured too.
  Machine().WriteIdeIni(Utf16LE(IdeIni("C:\\Work")));
  StartIDE();
  EXPECT_EQ(IDE().GetOptions().CurrentDir, "C:\\Work");
}

TEST_F(THostTest, PackageDescriptionsAndGroupsAreReadAsUtf8) {
  BuildDefaultMachine();
  const String Folder = "C:\\Komponenten\\M\xC3\xBCller";
  Machine().AddPackage(Folder + "\\dclCheck150.bpl", "dclCheck", Check, false, false,
                       {"rtl150.bpl"});
  Machine().AddProject(Folder + "\\Kasse.dproj");
  Machine().WriteFile("C:\\Komponenten\\Alle.groupproj", Bom + "M\xC3\xBCller\\Kasse.dproj\r\n");
  StartIDE();
  ASSERT_TRUE(IDE().LoadPackage(Folder + "\\dclCheck150.bpl"));
  EXPECT_EQ(IDE().Packages().back().Description, Check);
  bool Known = false;
  for (const auto& [Name, Data] : IDE().KnownPackages()) Known |= Data == Check;
  EXPECT_TRUE(Known);
  IDE().Open("C:\\Komponenten\\Alle.groupproj");
  EXPECT_EQ(IDE().ActiveProject(), Folder + "\\Kasse.dproj");
}

// Latin-1 text, as an editor set to Windows-1252 saves it: the byte of the
// umlaut is no UTF-8, so nothing of the file is taken.
TEST_F(THostTest, ALineThatIsNotUtf8IsRefusedNamingFileAndLine) {
  BuildDefaultMachine();
  Machine().WriteFile("C:\\Odd\\latin.bpl",
                      "[Package]\r\nName=latin\r\nDescription=Pr\xFC"
                      "f\r\n");
  Machine().AddProject("C:\\Odd\\A.dproj");
  Machine().WriteFile("C:\\Odd\\G.groupproj", "A.dproj\r\nM\xFCller.dproj\r\n");
  StartIDE();
  EXPECT_THAT(LoadError(*PackageServices(), "C:\\Odd\\latin.bpl"),
              HasSubstr("C:\\Odd\\latin.bpl(3): the line is not UTF-8 text (byte 15 is 0xFC)"));
  try {
    IDE().Open("C:\\Odd\\G.groupproj");
    ADD_FAILURE() << "opened";
  } catch (const Exception& E) {
    EXPECT_THAT(E.GetMessage(), HasSubstr("G.groupproj(2): the line is not UTF-8 text (byte 2"));
  }
  EXPECT_TRUE(IDE().OpenProjects().empty());
  IDE().Quit();

  Machine().WriteIdeIni("[IDE]\r\n; J\xF6rg's machine\r\nCurrentDir=C:\\Work\r\n");
  try {
    StartIDE();
    ADD_FAILURE() << "started";
  } catch (const Exception& E) {
    EXPECT_THAT(E.GetMessage(),
                HasSubstr("ide.ini(2): the line is not UTF-8 text (byte 4 is 0xF6)"));
  }
  EXPECT_FALSE(IDE().IsRunning());
}

TEST(OwnFilesText, MalformedUtf8IsFoundWhereverItIs) {
  const struct {
    const char* What;
    String Bytes;
    const char* Expected;  // "" when the text is fine
  } Cases[] = {
      {"ascii, CR LF", "a=b\r\nc=d\r\n", ""},
      {"every length of sequence", "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80", ""},
      {"lone continuation byte", "ok\n\x80", "F(2): the line is not UTF-8 text (byte 1 is 0x80)"},
      {"overlong slash", "a\xC0\xAF", "F(1): the line is not UTF-8 text (byte 2 is 0xC0)"},
      {"surrogate", "x=\xED\xA0\x80", "(byte 3 is 0xED)"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "(byte 1 is 0xF4)"},
      {"cut off at the end", "a\n\nb\xE2\x82", "F(3): the line is not UTF-8 text (byte 2 is 0xE2)"},
      {"cut off by the line end", "\xE2\x82\nb", "F(1)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    try {
      String Text = DecodeIDEText(TBytes(C.Bytes.begin(), C.Bytes.end()), "F");
      EXPECT_STREQ(C.Expected, "");
      EXPECT_EQ(Text, C.Bytes);
    } catch (const EParserError& E) {
      EXPECT_NE(String(C.Expected), "") << E.GetMessage();
      EXPECT_THAT(E.GetMessage(), HasSubstr(C.Expected));
    }
  }
}

// A file that is no text at all must not put raw control bytes, or megabytes
// of them, into the one line that reports it.
TEST(OwnFilesText, MessagesQuoteControlCharactersEscapedAndLongLinesCut) {
  EXPECT_EQ(QuotedLine(String("a\x01\tb\x7F", 5)), "'a\\x01\\x09b\\x7F'");
  const String Long(100, 'x');
  EXPECT_EQ(QuotedLine(Long), "'" + String(80, 'x') + "...'");
  // A cut never splits a character.
  const String Umlauts = String(79, 'x') + "\xC3\xA4" + "yz";
  EXPECT_EQ(QuotedLine(Umlauts), "'" + String(79, 'x') + "...'");
  try {
    TIniText::Parse(
        "[Package]\ngar\x01\x02"
        "bage",
        "g.bpl");
    ADD_FAILURE() << "parsed";
  } catch (const EParserError& E) {
    EXPECT_EQ(E.GetMessage(), "g.bpl(2): expected NAME=VALUE, got 'gar\\x01\\x02bage'");
  }
}
