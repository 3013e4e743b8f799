#pragma once
// Forms and modal showing.
//
// A form is a top-level windowed control with a caption, an icon, a border and
// a modal result. ShowModal hands the shown form to the modal driver, which
// stands for the user: the host plugs one in (a script or prompt, a test, a
// real window), and the driver works the form through the same calls a user's
// keys and clicks make (TypeText, PressKey, a button's Click, Close) until
// the form has a modal result.
//
//   ShowModal:  visible; OnShow; the focus goes to the active control or else
//               the first tab stop; modal result cleared (one OnShow set does
//               not close the form); the driver runs; hidden again on every
//               exit; returns the modal result (Cancel when the driver ended
//               without one, as when the window is shut).
//   Enter:      the focused control's when it wants returns (a memo), else a
//               focused button's, else the default button's.
//   Esc:        the cancel button's.
//   Close:      the close box: a modal form ends with Cancel.
#include <functional>
#include <map>
#include <memory>

#include "Vcl.Controls.h"
#include "Vcl.Graphics.h"
#include "Winapi.Windows.h"

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TCustomForm;

// Stands for the user of a modal form. Run returns once the form has a modal
// result, or when there is nothing more to do (the form then ends as Cancel).
// An exception from Run leaves ShowModal with the form hidden.
class TModalDriver {
 public:
  virtual ~TModalDriver();
  virtual void Run(TCustomForm& Form) = 0;
};

// A driver made of a function, for tests and small hosts.
class TModalDriverFunc : public TModalDriver {
 public:
  explicit TModalDriverFunc(std::function<void(TCustomForm&)> AFunc) : FFunc(std::move(AFunc)) {}
  ~TModalDriverFunc() override;
  void Run(TCustomForm& Form) override {
    if (FFunc) FFunc(Form);
  }

 private:
  std::function<void(TCustomForm&)> FFunc;
};

// One driver for the process, as there is one user-interface thread; not
// owned. nullptr (the start) means no user interface: ShowModal then raises.
void SetModalDriver(TModalDriver* ADriver);
TModalDriver* GetModalDriver();

// Plugs a driver in for a scope and puts the previous one back on every exit.
class TModalDriverScope {
 public:
  explicit TModalDriverScope(TModalDriver* ADriver) : FPrevious(GetModalDriver()) {
    SetModalDriver(ADriver);
  }
  ~TModalDriverScope() { SetModalDriver(FPrevious); }
  TModalDriverScope(const TModalDriverScope&) = delete;
  TModalDriverScope& operator=(const TModalDriverScope&) = delete;

 private:
  TModalDriver* FPrevious;
};

class TCustomForm : public TWinControl {
 public:
  // A form with no form resource (the platform's CreateNew). Hidden.
  explicit TCustomForm(TComponent* AOwner = nullptr);
  ~TCustomForm() override;

  // The frame depends on the border: sizeable 8 on each side and a 23-pixel
  // caption; single or dialog 3 and 23; none 0. Changing the border keeps
  // the client size.
  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TIcon* GetIcon() const { return FIcon.get(); }
  int GetPixelsPerInch() const { return FPixelsPerInch; }

  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool IsModal() const { return FModal; }
  int ShowModal();
  // Shows without a driver (visible, OnShow, focus); Hide undoes it.
  void Show();
  void Hide();
  void Close();

  TWinControl* GetActiveControl() const { return FActiveControl; }
  // nullptr clears it; a control of another form raises EInvalidOperation, and
  // so does one that cannot take the focus while the form is shown.
  void SetActiveControl(TWinControl* Control);
  // The next (or previous) tab stop after Current, wrapping round; nullptr
  // when the form has none.
  TWinControl* FindNextControl(TWinControl* Current, bool GoForward) const;
  void SelectNext(bool GoForward);

  // What a user's keyboard does; see the top of this file.
  void PressKey(WORD Key);
  void TypeText(const String& S) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;
  // Called as a control leaves the form, so the focus never dangles.
  void ControlRemoved(TControl* AControl);

 protected:
  TRect GetNonClientInsets() const override;
  // Handler names a form resource may give (OnCreate = FormCreate).
  void RegisterMethod(const String& Name, TNotifyEvent Method);
  // Builds the form from its form resource, the RCDATA named after the class
  // in upper case in AModule, then runs OnCreate. A missing resource raises
  // EResNotFound, a malformed one EParserError or EReadError naming the line.
  void InitInheritedComponent(HINSTANCE AModule, const String& AClassName);
  // The same from the text of a form resource.
  void ReadFormText(const String& Text, const String& SourceName, const String& AClassName);
  // The component the resource gave that name, of class T; raises EReadError
  // naming the resource when there is none.
  template <typename T>
  T* FieldComponent(const String& Name) const {
    T* Result = dynamic_cast<T*>(FindComponent(Name));
    if (!Result) MissingField(Name);
    return Result;
  }

 private:
  [[noreturn]] void MissingField(const String& Name) const;
  void DoShow();
  std::vector<TWinControl*> TabStops() const;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDefaultPosOnly;
  std::unique_ptr<TIcon> FIcon;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  TWinControl* FActiveControl = nullptr;
  std::map<String, TNotifyEvent> FMethods;  // keyed by upper-cased name
  String FResourceName;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
  ~TForm() override;
};
