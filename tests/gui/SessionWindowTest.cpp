// A session with --gui on a display: the options dialog comes up in a window,
// the user types into it and presses OK, and the settings file holds what was
// typed; a display that goes away under the window still lets the IDE shut
// down. The display is Qt's off-screen one; the user is a timer that fires
// once the window is up, inside its event loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "QtTestSupport.h"
#include "Session.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// The dialog's window, once it is shown.
QWidget* ShownDialog() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->windowTitle() == "Package Velmoran") return W;
  return nullptr;
}

QPushButton* ButtonOf(QWidget* Window, const QString& Caption) {
  for (QPushButton* B : Window->findChildren<QPushButton*>())
    if (B->text() == Caption) return B;
  return nullptr;
}

// A fresh demo machine in the temporary directory Dir.
fs::path MakeMachine(const TTempDir& Dir) {
  fs::path Root = Dir.File("machine");
  EXPECT_EQ(
      std::system(
          ("'" VELMORAN_BIN_DIR "/velmoran-ide' init '" + Root.string() + "' 2>/dev/null").c_str()),
      0);
  return Root;
}

// Runs Lines as a session with the window; its exit status.
int RunWindowSession(const fs::path& Root, const String& Lines, std::ostream& Err) {
  std::istringstream Script(Lines);
  std::ostringstream Out;
  auto Reader = MakeStreamLineReader(Script, nullptr);
  TStandInIDE IDE(Root.string());
  TSessionOptions Options;
  Options.Quiet = true;
  Options.Gui = true;
  TSession Session(IDE, *Reader, Out, Err, Options);
  return Session.Run();
}

// The Known Packages values of a machine's registry file (UTF-16 with only
// ASCII in it here, so dropping the zero bytes reads it).
String RegistryText(const fs::path& Root) {
  String Text = ReadHostFile(Root / "HKCU.reg");
  Text.erase(std::remove(Text.begin(), Text.end(), '\0'), Text.end());
  return Text;
}

}  // namespace

TEST(SessionWindow, TheUserEditsTheListsInTheWindowAndOKSavesThem) {
  TestApplication();
  const TTempDir Dir("velmoran-gui");
  const fs::path Root = MakeMachine(Dir);

  bool Seen = false;
  std::function<void()> User = [&] {
    QWidget* Window = ShownDialog();
    if (!Window) {
      QTimer::singleShot(10, User);
      return;
    }
    Seen = true;
    const auto Boxes = Window->findChildren<QPlainTextEdit*>();
    ASSERT_EQ(Boxes.size(), 2);
    // The lists in tab order: Required, then Forbidden.
    auto Top = [&](QWidget* W) { return W->mapTo(Window, QPoint(0, 0)).y(); };
    QPlainTextEdit* Required = Top(Boxes[0]) < Top(Boxes[1]) ? Boxes[0] : Boxes[1];
    Required->selectAll();
    QTest::keyClicks(Required, "dclMine.bpl");
    QTest::keyClick(Required, Qt::Key_Return);
    QTest::keyClicks(Required, "dclOther.bpl");
    QTest::mouseClick(ButtonOf(Window, "OK"), Qt::LeftButton);
  };
  QTimer::singleShot(0, User);

  std::ostringstream Err;
  EXPECT_EQ(RunWindowSession(Root, "open Demo.groupproj\ninvoke Package Velmoran\nquit\n", Err), 0)
      << Err.str();
  EXPECT_TRUE(Seen) << "no window came up";
  EXPECT_EQ(ShownDialog(), nullptr);

  const String Settings =
      ReadHostFile(Root / "drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn");
  const size_t Required = Settings.find("[Required]");
  const size_t Forbidden = Settings.find("[Forbidden]");
  ASSERT_TRUE(Required != String::npos && Forbidden != String::npos) << Settings;
  const String RequiredPart = Settings.substr(Required, Forbidden - Required);
  EXPECT_NE(RequiredPart.find("dclMine.bpl"), String::npos) << Settings;
  EXPECT_NE(RequiredPart.find("dclOther.bpl"), String::npos) << Settings;
  EXPECT_EQ(RequiredPart.find("dclTesseraGrid4"), String::npos) << Settings;
  EXPECT_NE(Settings.find("+dclTesseraGrid3*", Forbidden), String::npos) << Settings;
}

TEST(SessionWindow, ADisplayThatGoesAwayUnderTheWindowStillLetsTheIDEShutDown) {
  // Qt ends the program with exit(1) when the X server goes away; the user
  // here does just that once the window is up, with an edit typed but not
  // confirmed. The exit runs in a fresh copy of this program, as Qt's
  // threads would not survive a fork; it finds the machine through the
  // environment.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const MachineVariable = "VELMORAN_TEST_LOST_DISPLAY_MACHINE";
  std::optional<TTempDir> Dir;
  fs::path Root;
  if (const char* Inherited = std::getenv(MachineVariable)) {
    Root = Inherited;
  } else {
    Root = MakeMachine(Dir.emplace("velmoran-gui"));
    setenv(MachineVariable, Root.c_str(), 1);
  }
  const fs::path SettingsFile =
      Root / "drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn";
  const String SettingsBefore = ReadHostFile(SettingsFile);
  const String Grid3 = "dclTesseraGrid3_150.bpl";
  ASSERT_NE(RegistryText(Root).find(Grid3), String::npos);

  EXPECT_EXIT(
      {
        TestApplication();
        std::function<void()> User = [&] {
          QWidget* Window = ShownDialog();
          if (!Window) {
            QTimer::singleShot(10, User);
            return;
          }
          QTest::keyClicks(Window->findChildren<QPlainTextEdit*>().value(0), "dclTyped.bpl");
          std::exit(1);
        };
        QTimer::singleShot(0, User);
        RunWindowSession(Root, "open Demo.groupproj\ninvoke Package Velmoran\nquit\n", std::cerr);
        std::cerr << "the session returned\n";
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "The display went away while the dialog was up");

  unsetenv(MachineVariable);
  // The add-in put back what it took out for Inventory, and the typed edit
  // was never confirmed.
  const String Registry = RegistryText(Root);
  EXPECT_NE(Registry.find(Grid3), String::npos) << Registry;
  EXPECT_EQ(Registry.find("dclTesseraGrid4_150.bpl"), String::npos) << Registry;
  EXPECT_EQ(ReadHostFile(SettingsFile), SettingsBefore);
}
