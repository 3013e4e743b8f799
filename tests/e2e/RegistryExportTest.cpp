// A machine made from a user's own regedit export of the IDE's key: every form
// regedit writes gives the same registry, the add-in goes where the user's
// Known Packages has it, and what the machine cannot take is refused before
// anything is written, saying what is wrong, where, and what to do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramRun.h"
#include "System.SysUtils.Encoding.h"
#include "System.Win.Registry.h"
#include "TempDir.h"
#include "TestFiles.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

// Spelled with the root name, as an export's key lines need it. The hive read back from a machine
// names its keys without that root, so a lookup there must strip it first.
const std::string IDE = "HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0";
// Where the add-in goes when the export gives no usable place for it. `$(BDSCOMMONDIR)\Bpl` must
// expand to this same folder, so both ways of naming it end at one file.
const std::string Bpl = "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl";

// The lines of a user's export after its header, as regedit writes them in
// both versions: an installation's own package under $(BDS), one the user
// switched off, a non-ASCII description, the add-in under a macro of its
// own, values of other kinds (an expand string wrapped over lines, a dword,
// a default value), and an older key deleted with one of its values.
std::string Body(const std::string& E) {  // E: "é" in the file's encoding
  // Lines end in a bare LF, for WithCrLf to convert. The leading newline supplies the blank line
  // after whatever header the caller puts in front. Four backslashes here are two in the file,
  // which is how a .reg file writes one.
  return "\n"
         "[" +
         IDE +
         "]\n"
         "\"RootDir\"=\"C:\\\\Program Files (x86)\\\\Embarcadero\\\\Studio\\\\18.0\\\\\"\n"
         "\n"
         "[" +
         IDE +
         "\\Known Packages]\n"
         "\"$(BDS)\\\\bin\\\\dcloffice2k240.bpl\"=\"Microsoft Office 2000 Sample Automation Server "
         "Wrapper Components\"\n"
         "\"C:\\\\Components\\\\Tessera\\\\dclTessera150.bpl\"=\"_Tessera Grid\"\n"
         "\"C:\\\\Components\\\\Quill\\\\dclQuill150.bpl\"=\"Quill " +
         E +
         "diteur\"\n"
         "\"$(BDSCOMMONDIR)\\\\Bpl\\\\PackageVelmoran.bpl\"=\"Package Velmoran supporting project "
         "specific design packages\"\n"
         "\n"
         "[" +
         IDE +
         "\\Library]\n"
         "@=\"Win32\"\n"
         "\"Search Path\"=hex(2):24,00,28,00,42,00,44,00,53,00,4c,00,49,00,42,00,29,00,5c,00,\\\n"
         "  24,00,28,00,50,00,6c,00,61,00,74,00,66,00,6f,00,72,00,6d,00,29,00,00,00\n"
         "\"Version\"=dword:00000012\n"
         "\n"
         "[" +
         IDE +
         "\\Old]\n"
         "\"Gone\"=\"x\"\n"
         "\"Gone\"=-\n"
         "[-" +
         IDE +
         "\\Older]\n"
         "\n";
}

// Expects bare LFs: "a\nb" becomes "a\r\nb", while text that already has CR LF would get a second
// CR. It works on bytes, so it has to run before Utf16, never after; the damaged export further
// down is made by that wrong order.
std::string WithCrLf(const std::string& Text) {
  std::string Out;
  for (char C : Text) {
    if (C == '\n') Out += '\r';
    Out += C;
  }
  return Out;
}

// The encoder puts the two-byte mark in front, so leaving out the mark means starting two bytes
// in. The input must be UTF-8, which is why callers pass é as C3 A9 and not as the ANSI byte E9.
std::string Utf16(const std::string& Utf8Text, bool Mark) {
  const TBytes Bytes = EncodeUtf16LEWithBom(Utf8Text);
  return std::string(Bytes.begin() + (Mark ? 0 : 2), Bytes.end());
}

// GoogleTest makes a new fixture object for each test, so names such as "m" or "machine" can recur
// between tests without meeting. Within one test that reuses a root, the test itself has to see
// that nothing is left there.
class RegistryExportTest : public ::testing::Test {
 protected:
  // The caller chooses encoding and line ends through the bytes. The returned path is also what
  // the program is given and repeats in its messages, so tests build their expected output from
  // it.
  std::string Write(const std::string& Name, const std::string& Bytes) {
    std::string Path = (Temp / Name).string();
    WriteHostFile(Path, Bytes);
    return Path;
  }
  // Reads back what `init` wrote, through the registry code's own parser. Keys come in file order,
  // which the tests that take the last key rely on.
  std::vector<Registry::TKey> Hive(const std::string& Root) {
    const std::string File = Root + "/HKCU.reg";
    const std::string Text = ReadHostFile(File);
    return Registry::ParseRegFile(TBytes(Text.begin(), Text.end()), File);
  }
  // Must stay declared before Temp: members are initialised in order of declaration, and Temp
  // takes its path from Dir.
  TTempDir Dir{"velmoran-export"};
  fs::path Temp = Dir.Path();
};

}  // namespace

// The forms are compared with each other as whole files, so the detailed checks after the loop
// need only the first machine to cover all of them.
TEST_F(RegistryExportTest, EveryFormRegeditWritesMakesTheSameMachine) {
  const std::string V5 = "Windows Registry Editor Version 5.00\n";
  // Each form needs é in its own encoding: the single byte E9 for REGEDIT4, C3 A9 for UTF-8 and as
  // input to Utf16. Line ends are converted before the UTF-16 encoding, so that each CR becomes a
  // full two-byte character.
  const struct {
    const char* Form;
    std::string Bytes;
  } Forms[] = {
      {"REGEDIT4 in the ANSI code page, LF", "REGEDIT4\n" + Body("\xE9")},
      {"REGEDIT4 in the ANSI code page, CR LF", WithCrLf("REGEDIT4\n" + Body("\xE9"))},
      {"5.00 in UTF-16 LE with its mark, CR LF", Utf16(WithCrLf(V5 + Body("\xC3\xA9")), true)},
      {"5.00 in UTF-16 LE without a mark", Utf16(WithCrLf(V5 + Body("\xC3\xA9")), false)},
      {"5.00 in UTF-8", V5 + Body("\xC3\xA9")},
      {"5.00 in UTF-8 with its mark", "\xEF\xBB\xBF" + V5 + Body("\xC3\xA9")},
  };
  // Holds the registry of the first form; while it is empty, the loop takes the current one as the
  // reference instead of comparing.
  std::string First;
  int N = 0;
  for (const auto& Form : Forms) {
    SCOPED_TRACE(Form.Form);
    const std::string Root = (Temp / ("m" + std::to_string(N))).string();
    // N advances only here, after Root was built from it, so export0.reg makes machine m0,
    // export1.reg makes m1, and so on.
    const std::string Export = Write("export" + std::to_string(N++) + ".reg", Form.Bytes);
    TProgramResult Init = RunProgram({"init", "--registry", Export, Root});
    ASSERT_EQ(Init.Status, 0) << Init.Err;
    // The four packages are the Office, Tessera and Quill ones and the add-in. Only the add-in's
    // file is put on the machine by `init`, which leaves three missing; the switched-off Tessera
    // package counts as well.
    EXPECT_EQ(Init.Out,
              "Made a machine with the IDE, the add-in and the registry of " + Export + " in " +
                  Root +
                  ".\n"
                  "Its Known Packages names 4 packages, 3 of them not on the machine: `known` "
                  "marks them; copy or describe their files on the machine's drives.\n"
                  "Start a session on it with: " +
                  ProgramPath() + " --root " + Root + "\n");
    const std::string Registry = ReadHostFile(Root + "/HKCU.reg");
    if (First.empty()) {
      First = Registry;
    } else {
      EXPECT_EQ(Registry, First) << "the same registry from every form";
    }
  }
  const std::string Root = (Temp / "m0").string();
  const std::vector<Registry::TKey> Keys = Hive(Root);
  // Returns a pointer into Keys, which must therefore outlive it and stay unchanged. The path has
  // to match exactly, case included; null means the key is absent, so callers assert on that
  // before they read its values.
  auto Key = [&](const std::string& Path) -> const Registry::TKey* {
    for (const Registry::TKey& K : Keys)
      if (K.Path == Path) return &K;
    return nullptr;
  };
  // Cuts "HKEY_CURRENT_USER\" off, leaving a path that starts at "Software\", the form the parsed
  // hive uses.
  const std::string Sub = IDE.substr(std::string("HKEY_CURRENT_USER\\").size());
  ASSERT_NE(Key(Sub + "\\Known Packages"), nullptr);
  // Comparing the whole list also fixes the order, the unexpanded macros and the underscore that
  // marks a switched-off package. The Quill literal is split after é because the compiler would
  // otherwise read the following "d" as one more hex digit of the escape.
  EXPECT_EQ(Key(Sub + "\\Known Packages")->Values,
            (std::vector<Registry::TValue>{
                {"$(BDS)\\bin\\dcloffice2k240.bpl",
                 "Microsoft Office 2000 Sample Automation Server Wrapper Components", true, ""},
                {"C:\\Components\\Tessera\\dclTessera150.bpl", "_Tessera Grid", true, ""},
                {"C:\\Components\\Quill\\dclQuill150.bpl",
                 "Quill \xC3\xA9"
                 "diteur",
                 true, ""},
                {"$(BDSCOMMONDIR)\\Bpl\\PackageVelmoran.bpl",
                 "Package Velmoran supporting project specific design packages", true, ""}}))
      << "the add-in listed once, where the user has it";
  ASSERT_NE(Key(Sub + "\\Library"), nullptr);
  // Strings carry their text in the second field, with the flag true. Other kinds have the flag
  // false and keep their written form in the last field; the wrapped hex value is joined there,
  // without the backslash and the indent. The default value, `@` in the export, has an empty name.
  EXPECT_EQ(Key(Sub + "\\Library")->Values,
            (std::vector<Registry::TValue>{
                {"", "Win32", true, ""},
                {"Search Path", "", false,
                 "hex(2):24,00,28,00,42,00,44,00,53,00,4c,00,49,00,42,00,29,00,5c,00,24,00,28,00,"
                 "50,00,6c,00,61,00,74,00,66,00,6f,00,72,00,6d,00,29,00,00,00"},
                {"Version", "", false, "dword:00000012"}}));
  // The key must survive although its only value is gone: `"Gone"=-` takes away the value set one
  // line earlier, not the key around it.
  ASSERT_NE(Key(Sub + "\\Old"), nullptr);
  EXPECT_TRUE(Key(Sub + "\\Old")->Values.empty());
  // A `[-key]` line must not leave an empty key behind, even when nothing before it in the export
  // created that key.
  EXPECT_EQ(Key(Sub + "\\Older"), nullptr);
  EXPECT_TRUE(fs::is_regular_file(Root + "/drive_c/Users/Public/Documents/Embarcadero/Studio/18.0/"
                                         "Bpl/PackageVelmoran.bpl"));

  // The IDE starts on it: the add-in loads from the user's place, the
  // packages the machine lacks are said at start-up.
  TProgramResult Run = RunProgram({"--root", Root, "--quiet"}, "packages\nquit\n");
  // Packages that cannot be loaded are reported on the error stream but do not make the session
  // fail, so the status stays 0 with files missing.
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  // The registry still says `$(BDSCOMMONDIR)`, so the full path here shows that the IDE expands
  // the macro itself. The newline after the name keeps a longer file name from matching.
  EXPECT_THAT(Run.Out, HasSubstr(Bpl + "\\PackageVelmoran.bpl\n"));
  EXPECT_THAT(Run.Err, HasSubstr("Can't load package C:\\Components\\Quill\\dclQuill150.bpl."));
}

// The add-in's value is appended after the user's own, which keep their place and text.
TEST_F(RegistryExportTest, AnAddinTheExportDoesNotListIsInstalledBesideItsPackages) {
  const std::string Export =
      Write("plain.reg",
            "REGEDIT4\r\n\r\n[" + IDE + "\\Known Packages]\r\n\"C:\\\\Q\\\\dclQ.bpl\"=\"Q\"\r\n");
  const std::string Root = (Temp / "m").string();
  ASSERT_EQ(RunProgram({"init", "--registry", Export, Root}).Status, 0);
  const std::vector<Registry::TKey> Keys = Hive(Root);
  ASSERT_FALSE(Keys.empty());
  // The export has a single key, so the last key of the hive is its Known Packages.
  EXPECT_EQ(Keys.back().Values,
            (std::vector<Registry::TValue>{
                {"C:\\Q\\dclQ.bpl", "Q", true, ""},
                {Bpl + "\\PackageVelmoran.bpl",
                 "Package Velmoran supporting project specific design packages", true, ""}}));
}

// A name in an export is the user's machine's, never a path of this host:
// the add-in goes only to a drive of the machine, never to Z: (the host's
// root), a network share or a folder above a drive's root.
TEST_F(RegistryExportTest, NoNameInTheExportWritesOutsideTheMachine) {
  // Never created by the test, so if it exists after `init`, something followed the Z: name out of
  // the machine.
  const std::string Outside = (Temp / "outside").string();
  // Turns the host path into the Windows spelling: /tmp/x/outside becomes Z:\tmp\x\outside, with
  // the add-in's file name after it.
  std::string Z = "Z:" + Outside + "/PackageVelmoran.bpl";
  for (char& C : Z)
    if (C == '/') C = '\\';
  // Doubles each backslash, as a quoted name in a .reg file needs; `C:\a` becomes `C:\\a`. Without
  // it the parser would take the backslashes for escapes and the case would test another name.
  auto Escaped = [](const std::string& Name) {
    std::string Out;
    for (char C : Name) Out += C == '\\' ? std::string("\\\\") : std::string(1, C);
    return Out;
  };
  const std::string Default = "drive_c/Users/Public/Documents/Embarcadero/Studio/18.0/Bpl";
  // The Z: and share names are given up for the default folder. The third name stays on its drive:
  // going up from the root of C: stays at the root, so the three ".." vanish and C:\outside is
  // left, which is drive_c/outside in the machine.
  const struct {
    std::string Name;
    std::string Goes;  // where in the machine the add-in goes
  } Cases[] = {
      {Z, Default},
      {"\\\\server\\share\\PackageVelmoran.bpl", Default},
      {"C:\\..\\..\\..\\outside\\PackageVelmoran.bpl", "drive_c/outside"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Export =
        Write("far.reg", "REGEDIT4\r\n\r\n[" + IDE + "\\Known Packages]\r\n\"" +
                             Escaped(Case.Name) + "\"=\"Package Velmoran\"\r\n");
    const std::string Root = (Temp / "m").string();
    // The cases share one root, and two of them expect the same folder. Without this, the add-in
    // file of an earlier case could satisfy the check of a later one.
    fs::remove_all(Root);
    ASSERT_EQ(RunProgram({"init", "--registry", Export, Root}).Status, 0);
    EXPECT_FALSE(fs::exists(Outside));
    EXPECT_TRUE(fs::is_regular_file(Root + "/" + Case.Goes + "/PackageVelmoran.bpl"));
  }
}

// A user who switched the add-in off is told why it does not load.
TEST_F(RegistryExportTest, AnAddinTheUserSwitchedOffIsSaid) {
  // The underscore in front of the description is what switches the package off; its name and
  // place are ordinary.
  const std::string Export =
      Write("off.reg", "REGEDIT4\r\n\r\n[" + IDE +
                           "\\Known Packages]\r\n\"C:\\\\Bpl\\\\PackageVelmoran.bpl\"=\"_Package "
                           "Velmoran\"\r\n");
  const std::string Root = (Temp / "m").string();
  TProgramResult Init = RunProgram({"init", "--registry", Export, Root});
  ASSERT_EQ(Init.Status, 0) << Init.Err;
  EXPECT_THAT(Init.Out, HasSubstr("The add-in is switched off in your Known Packages "
                                  "(C:\\Bpl\\PackageVelmoran.bpl): the IDE does not load it at "
                                  "start-up."));
  // Switched off concerns loading only: the file is still put where the user's entry says, so that
  // the entry does not point at nothing.
  EXPECT_TRUE(fs::is_regular_file(Root + "/drive_c/Bpl/PackageVelmoran.bpl"));
  TProgramResult Run = RunProgram({"--root", Root, "--quiet"}, "packages\nquit\n");
  EXPECT_THAT(Run.Out, Not(HasSubstr("PackageVelmoran.bpl")));
}

// A REGEDIT4 export is in the code page of the machine it comes from, which
// the machine made from it then has too.
TEST_F(RegistryExportTest, ARegedit4ExportIsReadInTheCodePageGiven) {
  // The description is five single bytes that are Cyrillic letters in code page 1251. Read in a
  // Western code page they would be accented Latin letters, with no error to show the mistake.
  const std::string Export =
      Write("cyrillic.reg",
            "REGEDIT4\r\n\r\n[" + IDE +
                "\\Known Packages]\r\n\"C:\\\\Q\\\\dclQ.bpl\"=\"\xCF\xE0\xEA\xE5\xF2\"\r\n");
  const std::string Root = (Temp / "m").string();
  TProgramResult Init = RunProgram({"init", "--registry", Export, "--code-page", "1251", Root});
  ASSERT_EQ(Init.Status, 0) << Init.Err;
  EXPECT_THAT(Init.Out, HasSubstr("names 1 package, not on the machine: `known` marks it; copy or "
                                  "describe its file on the machine's drives.\n"));
  // The code page given for the import is stored with the machine, so later sessions use it
  // without the option.
  EXPECT_THAT(ReadHostFile(Root + "/ide.ini"), HasSubstr("\nAnsiCodePage=1251\n"));
  const std::vector<Registry::TKey> Keys = Hive(Root);
  ASSERT_FALSE(Keys.empty());
  // The user's value comes first, as the add-in is appended behind it. Each of the five ANSI bytes
  // has become a two-byte UTF-8 letter.
  EXPECT_EQ(
      Keys.back().Values.front(),
      (Registry::TValue{"C:\\Q\\dclQ.bpl", "\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82", true, ""}));

  TProgramResult Unknown =
      RunProgram({"init", "--registry", Export, "--code-page", "99999", (Temp / "n").string()});
  EXPECT_EQ(Unknown.Status, 1);
  EXPECT_EQ(Unknown.Err,
            "velmoran-ide: Code page 99999 is not supported; give the code page of the machine the "
            "export comes from.\n");
  // The code page is refused before the machine's folder is made, so the same command can be given
  // again with a corrected number.
  EXPECT_FALSE(fs::exists(Temp / "n"));
}

// An export of the user's key beside another version's keeps those too, and
// says that this IDE does not read them.
TEST_F(RegistryExportTest, KeysOfAnotherVersionBesideTheIDEsAreKeptAndNamed) {
  // The 18.0 key is present but holds no values. That is enough for the export to count as one of
  // this IDE; with the 19.0 key alone it would be refused, as the refusal test shows.
  const std::string Export =
      Write("two.reg", "REGEDIT4\r\n\r\n[" + IDE + "\\Known Packages]\r\n" +
                           "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\19.0\\Known "
                           "Packages]\r\n\"C:\\\\Q\\\\dclQ260.bpl\"=\"Q\"\r\n");
  const std::string Root = (Temp / "m").string();
  TProgramResult Init = RunProgram({"init", "--registry", Export, Root});
  ASSERT_EQ(Init.Status, 0) << Init.Err;
  EXPECT_THAT(Init.Out, HasSubstr("The export holds HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\"
                                  "19.0 too; it is kept, and this IDE does not read it.\n"));
  // The file is UTF-16 LE, so "19.0" is looked for as eight bytes, each character followed by a
  // zero. The length must be given, since a string made from the literal alone would end at the
  // first zero. The escapes use three octal digits so that the next digit is not drawn into them.
  EXPECT_THAT(ReadHostFile(Root + "/HKCU.reg"), HasSubstr(std::string("1\0009\000.\0000\000", 8)));
}

// Each refusal must leave no machine folder and print nothing on standard output; the message is
// compared whole, because the advice in it is part of what is promised.
TEST_F(RegistryExportTest, WhatTheMachineCannotTakeIsRefusedBeforeAnythingIsWritten) {
  const std::string V5 = "Windows Registry Editor Version 5.00\r\n\r\n";
  // A copy that took the file for 8-bit text: a CR byte before every LF byte.
  std::string Damaged;
  // The extra CR goes in after the encoding, so it is one byte and shifts all that follows. The
  // header's 36 characters take 72 bytes after the 2-byte mark and its CR takes bytes 74 and 75,
  // so the first stray byte is at 76, the offset the message names.
  for (char C :
       Utf16(WithCrLf("Windows Registry Editor Version 5.00\n" + Body("\xC3\xA9")), true)) {
    if (C == '\n') Damaged += '\r';
    Damaged += C;
  }
  const struct {
    const char* What;
    std::string Bytes;
    std::string Says;
  } Cases[] = {
      {"a key of the machine's hive",
       V5 + "[" + IDE +
           "\\Known Packages]\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Embarcadero\\BDS\\18.0]\r\n\"RootDir\"=\"C:\\\\\"\r\n",
       ", line 5: the key [HKEY_LOCAL_MACHINE\\SOFTWARE\\Embarcadero\\BDS\\18.0] is not the "
       "current "
       "user's: only keys of HKEY_CURRENT_USER are read\n"},
      {"UTF-16 through a line-end conversion", Damaged,
       ", line 2: the file is UTF-16, but at byte 76 its characters go one byte out of step: a "
       "line-end conversion or a copy that took the file for 8-bit text added or dropped a byte "
       "there. Export the key again, or copy the export unchanged (as a binary file)\n"},
      {"another IDE version",
       V5 + "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\19.0\\Known Packages]\r\n"
            "\"$(BDS)\\\\bin\\\\dclofficexp260.bpl\"=\"Office XP\"\r\n",
       " is an export of BDS 19.0, but the add-in is built for BDS 18.0: it keeps its packages "
       "under HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0\\Known Packages only, and would "
       "never see these. Export HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0 from the IDE "
       "you use the add-in with (in regedit: select the key, then File > Export); or, to try "
       "these packages all the same, change Software\\Embarcadero\\BDS\\19.0 to "
       "Software\\Embarcadero\\BDS\\18.0 in the key lines of a copy of the export and give the "
       "copy.\n"},
      {"no key of the IDE", V5 + "[HKEY_CURRENT_USER\\Software\\Tessera]\r\n",
       " holds no key of the IDE; export HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\18.0 from "
       "the IDE you use the add-in with (in regedit: select the key, then File > Export).\n"},
  };
  int N = 0;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const std::string Export = Write("bad" + std::to_string(N++) + ".reg", Case.Bytes);
    // The same folder serves all cases, as none of them may create it; a case that did would fail
    // its own check below.
    const std::string Root = (Temp / "machine").string();
    TProgramResult Run = RunProgram({"init", "--registry", Export, Root});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "velmoran-ide: " + Export + Case.Says);
    EXPECT_FALSE(fs::exists(Root));
  }
  // A file that cannot be opened ends the same way as one with bad contents: status 1 and a
  // message that names it.
  TProgramResult Missing =
      RunProgram({"init", "--registry", (Temp / "none.reg").string(), (Temp / "m").string()});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_THAT(Missing.Err, HasSubstr("none.reg\". The file does not exist."));
}
