#pragma once
// A form model shown as a Win32 window of native controls, one a model
// control: STATIC for a label, EDIT for an edit box (its text hint the cue
// banner) and, multi-line with scroll bars, for a memo, BUTTON for a push
// button (the default one BS_DEFPUSHBUTTON, its images through an image
// list), and a plain child window for a panel, which draws its bevels. The
// controls sit at the bounds the align engine gives, scaled from 96 pixels
// per inch to the monitor's, in the model's fonts and tab order.
//
// The model is the truth. Input on the controls becomes the calls a user's
// keys and clicks make on the model: typing sets the box's text, a click
// clicks the model's button, Enter and Esc (routed by the dialog manager,
// IsDialogMessage) are pressed on the form, the close box closes the form,
// and resizing the window sets the form's client size. After each, the
// controls are brought in line with the model again.
//
// An exception the model raises while handling input is kept (it must not
// cross the system's window procedures) and given by Error(); OnModalResult
// runs then too.
#include <exception>
#include <functional>
#include <vector>

#include "Vcl.Forms.h"
#include "Win32Api.h"

class TWin32FormView {
 public:
  // The window is made hidden; Show shows it.
  explicit TWin32FormView(TCustomForm& AForm);
  ~TWin32FormView();
  TWin32FormView(const TWin32FormView&) = delete;
  TWin32FormView& operator=(const TWin32FormView&) = delete;

  TCustomForm& Form() const { return FForm; }
  HWND Window() const { return FWindow; }
  HWND HandleOf(const TControl* Control) const;
  TControl* ControlOf(HWND Handle) const;
  int Dpi() const { return FDpi; }

  // Placed as the form's Position asks, shown, activated, focused.
  void Show();
  void Refresh();
  void FocusFromModel();
  // The dialog manager's share of a message of the loop (Tab, Enter, Esc);
  // true when it took the message. The model then learns where the focus went.
  bool DialogMessage(MSG& Msg);
  // Tells the model where the keyboard focus is now.
  void SyncFocus();
  // The client area as drawn, without needing it on a screen.
  TPixelImage Capture() const;

  std::function<void()> OnModalResult;
  std::exception_ptr Error() const { return FError; }

  // The window procedure's share; public for it.
  LRESULT Handle(HWND Window, UINT Message, WPARAM W, LPARAM L);

 private:
  struct TEntry {
    TControl* Control;
    HWND Handle;
  };
  void Build(TWinControl& Parent, HWND ParentHandle);
  HWND MakeControl(TControl& Control, HWND ParentHandle, int Id);
  void ApplyFonts();
  void Command(HWND From, int Code, int Id);
  void NextTabItem(bool Backward);
  void Resized(int Width, int Height);
  void MinimumTrackSize(MINMAXINFO& Info);
  void Paint(HWND Window, HDC DC);
  void MarkDefault(HWND Focus);
  void Input(const std::function<void()>& Call);
  RECT Bounds(const TControl& Control) const;
  void DpiChanged(int Dpi, const RECT& Suggested);
  // The messages only the form's own window takes.
  LRESULT HandleForm(UINT Message, WPARAM W, LPARAM L);

  TCustomForm& FForm;
  HWND FWindow = nullptr;
  std::vector<TEntry> FEntries;
  std::vector<HFONT> FFonts;
  std::vector<HIMAGELIST> FImageLists;
  HICON FIcon = nullptr;
  HWND FLastFocus = nullptr;
  int FDpi = 96;
  bool FUpdating = false;
  std::exception_ptr FError;
};
