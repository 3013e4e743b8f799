#include "QtModalDriver.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QWidget>

#include "QtApplication.h"
#include "WindowDriver.h"

TQtModalDriver::TQtModalDriver() = default;
TQtModalDriver::~TQtModalDriver() = default;

namespace {

void Place(QWidget& Window, TPosition Position) {
  if (Position != poScreenCenter && Position != poDesktopCenter && Position != poMainFormCenter &&
      Position != poOwnerFormCenter)
    return;
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  QRect Frame(QPoint(0, 0), Window.size());
  Frame.moveCenter(Screen->availableGeometry().center());
  Window.move(Frame.topLeft());
}

}  // namespace

void TQtModalDriver::Run(TCustomForm& Form) {
  QApplication& App = EnsureQtApplication(true);
  // The dialog's window is the only one; closing it must not end the program.
  App.setQuitOnLastWindowClosed(false);
  TQtFormView View(Form);
  QEventLoop Loop;
  View.OnModalResult = [&Loop] { Loop.quit(); };
  Place(*View.Window(), Form.GetPosition());
  View.Window()->show();
  View.Window()->raise();
  View.Window()->activateWindow();
  View.FocusFromModel();
  if (OnShown) OnShown(View);
  if (Form.GetModalResult() == mrNone && !View.Error()) Loop.exec();
  View.Window()->hide();
  if (View.Error()) std::rethrow_exception(View.Error());
}

std::unique_ptr<TModalDriver> MakeWindowDriver() { return std::make_unique<TQtModalDriver>(); }
