#pragma once
// The modal driver of a real Win32 window: ShowModal shows the form as a
// window of native controls (TWin32FormView) and runs a modal message loop,
// the dialog manager's (IsDialogMessage) first, until the user's input gives
// the form a modal result; then the window goes. The host plugs it in with
// SetModalDriver; the form model and the add-in never see the window.
//
// An exception raised by the model while handling the user's input ends the
// loop and leaves Run, as a driver's exceptions do.
//
// A program that is asked to stop (Ctrl+C, the console closed) while the
// window is up must not wait for a user who may be gone: Abandoned is asked
// every few milliseconds, and true closes the dialog as by its close box.
#include <functional>

#include "Vcl.Forms.h"
#include "Win32FormView.h"

class TWin32ModalDriver : public TModalDriver {
 public:
  TWin32ModalDriver();
  ~TWin32ModalDriver() override;
  void Run(TCustomForm& Form) override;

  // Runs once the window is up and before the loop, for tests that act as
  // the user; the loop is skipped when that already gave a modal result.
  std::function<void(TWin32FormView&)> OnShown;
  // Runs while the loop waits for input, for tests that act as the user
  // through the window's own messages.
  std::function<void(TWin32FormView&)> OnIdle;
  std::function<bool()> Abandoned;
};

// Loads the common controls of version 6 (the cue banner, button images) for
// the windows this module makes. Safe to call more than once.
void EnsureCommonControls();

// Keeps this module's common controls active for a scope: windows made
// meanwhile are the version 6 controls.
class TActivatedControls {
 public:
  TActivatedControls();
  ~TActivatedControls();
  TActivatedControls(const TActivatedControls&) = delete;
  TActivatedControls& operator=(const TActivatedControls&) = delete;

 private:
  ULONG_PTR FCookie = 0;
};
