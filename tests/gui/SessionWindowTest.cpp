// A session with --gui on a display: the options dialog comes up in a window,
// the user types into it and presses OK, and the settings file holds what was
// typed. The display is Qt's off-screen one; the user is a timer that fires
// once the window is up, inside its event loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QtTestSupport.h"
#include "Session.h"

namespace fs = std::filesystem;

namespace {

String ReadAll(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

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

}  // namespace

TEST(SessionWindow, TheUserEditsTheListsInTheWindowAndOKSavesThem) {
  TestApplication();
  String Template = (fs::temp_directory_path() / "velmoran-gui-XXXXXX").string();
  ASSERT_NE(mkdtemp(Template.data()), nullptr);
  const fs::path Dir = Template;
  const fs::path Root = Dir / "machine";
  ASSERT_EQ(
      std::system(
          ("'" VELMORAN_BIN_DIR "/velmoran-ide' init '" + Root.string() + "' 2>/dev/null").c_str()),
      0);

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

  std::istringstream Script("open Demo.groupproj\ninvoke Package Velmoran\nquit\n");
  std::ostringstream Out;
  std::ostringstream Err;
  auto Reader = MakeStreamLineReader(Script, nullptr);
  TStandInIDE IDE(Root.string());
  TSessionOptions Options;
  Options.Quiet = true;
  Options.Gui = true;
  TSession Session(IDE, *Reader, Out, Err, Options);
  EXPECT_EQ(Session.Run(), 0) << Err.str();
  EXPECT_TRUE(Seen) << "no window came up";
  EXPECT_EQ(ShownDialog(), nullptr);

  const String Settings =
      ReadAll(Root / "drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn");
  const size_t Required = Settings.find("[Required]");
  const size_t Forbidden = Settings.find("[Forbidden]");
  ASSERT_TRUE(Required != String::npos && Forbidden != String::npos) << Settings;
  const String RequiredPart = Settings.substr(Required, Forbidden - Required);
  EXPECT_NE(RequiredPart.find("dclMine.bpl"), String::npos) << Settings;
  EXPECT_NE(RequiredPart.find("dclOther.bpl"), String::npos) << Settings;
  EXPECT_EQ(RequiredPart.find("dclTesseraGrid4"), String::npos) << Settings;
  EXPECT_NE(Settings.find("+dclTesseraGrid3*", Forbidden), String::npos) << Settings;
  fs::remove_all(Dir);
}
