// velmoran-ide on a machine with no display: the dialog line screenshot saves
// a picture and the dialog goes on; --gui falls back to the session's lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QtTestSupport.h"
#include "TempDir.h"

using String = std::string;

namespace fs = std::filesystem;

namespace {

// For each test a fresh machine is made under a temporary directory, and the real program runs
// against it through the shell. A run is judged by its exit status, by Out and Err, and by the
// settings file it leaves.
class SessionScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run("init " + Quoted(Machine())), 0) << Err;
    Settings = Machine() / "drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn";
    ASSERT_TRUE(fs::exists(Settings));
  }

  fs::path Machine() const { return Dir / "machine"; }
  // Single quotes keep spaces and backslashes from the shell. The path itself must not contain a
  // single quote.
  static String Quoted(const fs::path& P) { return "'" + P.string() + "'"; }

  // Runs the program with no display at all; its exit status.
  int Run(const String& Arguments, const String& Environment = "") {
    // env takes the -u options first, then assignments, so Environment can put back a DISPLAY that
    // was just removed. Dropping QT_QPA_PLATFORM keeps a platform chosen in the caller's own
    // environment out of the run.
    const String Command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Environment +
                           " " + Quoted(VELMORAN_BIN_DIR "/velmoran-ide") + " " + Arguments + " >" +
                           Quoted(Dir / "out.txt") + " 2>" + Quoted(Dir / "err.txt");
    const int Status = std::system(Command.c_str());
    Out = ReadHostFile(Dir / "out.txt");
    Err = ReadHostFile(Dir / "err.txt");
    // system() returns a wait status, not the exit code. A command that did not exit normally
    // gives -1, which matches no expected status.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  int RunScript(const String& Options, const String& DialogLines, const String& Environment = "") {
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before Run starts the program. DialogLines go to the dialog opened by invoke; they
    // must close it with ok or cancel and end with a line break, since quit follows directly.
    std::ofstream(Dir / "script.txt") << "open Demo.groupproj\ninvoke Package Velmoran\n"
                                      << DialogLines << "quit\n";
    return Run("--quiet " + Options + " --root " + Quoted(Machine()) + " --script " +
                   Quoted(Dir / "script.txt"),
               Environment);
  }

  TTempDir Temp{"velmoran-gui"};
  // Dir is initialised from Temp, so Temp has to be declared before it.
  fs::path Dir = Temp.Path();
  fs::path Settings;
  String Out;
  String Err;
};

}  // namespace

TEST_F(SessionScreenshot, SavesThePictureAndTheDialogGoesOn) {
  const fs::path Shot = Dir / "shot.png";
  ASSERT_EQ(RunScript("", "set DefaultPath C:\\Shots\nscreenshot " + Quoted(Shot) + "\nok\n"), 0)
      << Err;
  QImage Picture;
  ASSERT_TRUE(Picture.load(QString::fromStdString(Shot.string()), "PNG"));
  EXPECT_EQ(Picture.size(), QSize(538, 462));
  EXPECT_NE(Out.find("saved " + Shot.string() + "\n"), String::npos) << Out;
  EXPECT_NE(ReadHostFile(Settings).find("DefaultPath=C:\\Shots"), String::npos)
      << ReadHostFile(Settings);
  // Qt's own chatter stays out of the session's messages.
  EXPECT_EQ(Err.find("QStandardPaths"), String::npos) << Err;
}

TEST_F(SessionScreenshot, ALineThatCannotBeCarriedOutStopsTheScriptAndSavesNothing) {
  const String Before = ReadHostFile(Settings);
  const struct {
    const char* Name;
    String Lines;
    const char* Message;
  } Cases[] = {
      {"a folder that does not exist",
       "set DefaultPath C:\\Lost\nscreenshot " + Quoted(Dir / "missing" / "shot.png") + "\nok\n",
       ":4: Cannot create file"},
      {"no file name", "set DefaultPath C:\\Lost\nscreenshot\nok\n", "screenshot FILE.png"},
      {"a name that is not .png",
       "set DefaultPath C:\\Lost\nscreenshot " + Quoted(Dir / "shot.jpg") + "\nok\n",
       ":4: A picture is saved as PNG: give a name ending in .png"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(RunScript("", C.Lines), 1);
    EXPECT_NE(Err.find(C.Message), String::npos) << Err;
    // Said as any other line the dialog cannot carry out, not as an error class.
    EXPECT_EQ(Err.find("Error:"), String::npos) << Err;
    EXPECT_EQ(ReadHostFile(Settings), Before);
  }
  EXPECT_FALSE(fs::exists(Dir / "missing"));
  EXPECT_FALSE(fs::exists(Dir / "shot.jpg"));
}

TEST_F(SessionScreenshot, WithoutADisplayTheWindowOptionKeepsTheLineDrivenDialog) {
  // None at all, and one named that does not answer (Qt would end the
  // program on it).
  for (const char* Display : {"", "DISPLAY=:97.0"}) {
    SCOPED_TRACE(Display);
    // The set and ok lines are still read from the script here, so the settings file shows that
    // the dialog worked without a window.
    ASSERT_EQ(RunScript("--gui", "set DefaultPath C:\\Lines\nok\n", Display), 0) << Err;
    EXPECT_NE(Err.find("No display"), String::npos) << Err;
    EXPECT_NE(ReadHostFile(Settings).find("DefaultPath=C:\\Lines"), String::npos);
  }
}

TEST_F(SessionScreenshot, TheDesktopsFontSettingsDoNotChangeThePicture) {
  // A desktop whose font settings ask for full hinting would widen every
  // text: "Default path:" would lose its colon to the box beside it.
  const fs::path Config = Dir / "fonts.conf";
  // Takes in the system's own font setup first, so the two runs differ in hinting alone and not in
  // the fonts found.
  std::ofstream(Config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                           "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                           "  <match target=\"font\">\n"
                           "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
                           "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const>"
                           "</edit>\n"
                           "  </match>\n</fontconfig>\n";
  const fs::path Plain = Dir / "plain.png";
  const fs::path Hinted = Dir / "hinted.png";
  ASSERT_EQ(RunScript("", "screenshot " + Quoted(Plain) + "\ncancel\n"), 0) << Err;
  ASSERT_EQ(RunScript("", "screenshot " + Quoted(Hinted) + "\ncancel\n",
                      "FONTCONFIG_FILE=" + Quoted(Config)),
            0)
      << Err;
  QImage PlainPicture;
  QImage HintedPicture;
  ASSERT_TRUE(PlainPicture.load(QString::fromStdString(Plain.string()), "PNG"));
  ASSERT_TRUE(HintedPicture.load(QString::fromStdString(Hinted.string()), "PNG"));
  // Decoded pixels are compared, not the bytes of the files.
  EXPECT_TRUE(PlainPicture == HintedPicture) << "the picture differs under full hinting";
}
