#include "QtModalDriver.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <thread>

#include "ControlPlacement.h"
#include "QtApplication.h"
#include "WindowDriver.h"

TQtModalDriver::TQtModalDriver() = default;
TQtModalDriver::~TQtModalDriver() = default;

namespace {

void Place(QWidget& Window, TPosition Position) {
  if (!CentresOnScreen(Position)) return;
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  QRect Frame(QPoint(0, 0), Window.size());
  Frame.moveCenter(Screen->availableGeometry().center());
  Window.move(Frame.topLeft());
}

// The driver whose window is up, innermost first, and the thread that shows
// it; what an exit() from inside its event loop must still let the host do.
TQtModalDriver* GShowing = nullptr;
std::thread::id GShowingThread;

void ExitWhileShowing() {
  TQtModalDriver* Driver = GShowing;
  GShowing = nullptr;
  // From another thread the host's code would run beside the window's own.
  if (!Driver || !Driver->OnDisplayLost || std::this_thread::get_id() != GShowingThread) return;
  try {
    Driver->OnDisplayLost();
  } catch (...) {
    // exit() is under way; nothing is left to hand an error to.
  }
}

// Marks the driver as showing for the time of Run.
class TShowing {
 public:
  explicit TShowing(TQtModalDriver* Driver) : FPrevious(GShowing) {
    static const bool Registered = std::atexit(ExitWhileShowing) == 0;
    (void)Registered;
    GShowing = Driver;
    GShowingThread = std::this_thread::get_id();
  }
  ~TShowing() { GShowing = FPrevious; }
  TShowing(const TShowing&) = delete;
  TShowing& operator=(const TShowing&) = delete;

 private:
  TQtModalDriver* FPrevious;
};

}  // namespace

void TQtModalDriver::Run(TCustomForm& Form) {
  QApplication& App = EnsureQtApplication(true);
  // The dialog's window is the only one; closing it must not end the program.
  App.setQuitOnLastWindowClosed(false);
  TQtFormView View(Form);
  TShowing Showing(this);
  QEventLoop Loop;
  View.OnModalResult = [&Loop] { Loop.quit(); };
  Place(*View.Window(), Form.GetPosition());
  View.Window()->show();
  View.Window()->raise();
  View.Window()->activateWindow();
  View.FocusFromModel();
  QTimer Watch;
  Watch.setInterval(50);
  auto GiveUp = [&] {
    if (!Abandoned || !Abandoned()) return false;
    // The close box's path, so the form's own close handling runs; the loop
    // ends even when that keeps the form open, as nobody is left to answer.
    View.Window()->close();
    Loop.quit();
    return true;
  };
  QObject::connect(&Watch, &QTimer::timeout, GiveUp);
  if (OnShown) OnShown(View);
  if (Form.GetModalResult() == mrNone && !View.Error() && !GiveUp()) {
    Watch.start();
    Loop.exec();
  }
  View.Window()->hide();
  if (View.Error()) std::rethrow_exception(View.Error());
}

std::unique_ptr<TModalDriver> MakeWindowDriver(std::function<bool()> Abandoned,
                                               std::function<void()> DisplayLost) {
  auto Driver = std::make_unique<TQtModalDriver>();
  Driver->Abandoned = std::move(Abandoned);
  Driver->OnDisplayLost = std::move(DisplayLost);
  return Driver;
}
