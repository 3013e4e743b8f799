#pragma once
// The modal driver of a real window: ShowModal shows the form as a Qt window
// (TQtFormView) and runs Qt's event loop until the user's input gives the
// form a modal result, then the window goes. The host plugs it in with
// SetModalDriver where a display is at hand; the form model and the add-in
// never see Qt.
//
// An exception raised by the model while handling the user's input ends the
// loop and leaves Run, as a driver's exceptions do.
//
// A program that is asked to stop (a signal) while the window is up must not
// wait for a user who may be gone: Abandoned is asked every few milliseconds,
// and true closes the dialog as by its close box, as a line-driven dialog
// ends when its input does.
//
// Qt ends the program with exit() when the X server goes away (the desktop
// session ended, the remote display dropped). If that happens while the
// window is up, OnDisplayLost runs from that exit, before the process goes,
// so the host can still shut down what must not be left half-done; the
// window's frames on the stack are never returned to.
#include <functional>

#include "QtFormView.h"
#include "Vcl.Forms.h"

class TQtModalDriver : public TModalDriver {
 public:
  TQtModalDriver();
  ~TQtModalDriver() override;
  void Run(TCustomForm& Form) override;

  // Runs once the window is up and before the event loop, for tests that act
  // as the user; the loop is skipped when that already gave a modal result.
  std::function<void(TQtFormView&)> OnShown;
  std::function<bool()> Abandoned;
  std::function<void()> OnDisplayLost;
};
