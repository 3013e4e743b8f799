#pragma once
// A form model shown as Qt widgets, one widget a control, at the bounds the
// align engine gives it, with the model's captions, texts, hints, fonts,
// colours, bevels, button images and tab order.
//
// The model is the truth. Input on the widgets becomes the calls a user's
// keys and clicks make on the model: typing sets the box's text, a click
// clicks the model's button, Enter and Esc are pressed on the form (except
// Enter in a box that wants returns, which is the box's), the close box
// closes the form, and resizing the window sets the form's client size. After
// each, the widgets are brought in line with the model again, so whatever the
// add-in's handlers changed shows at once.
//
// An exception the model raises while handling input is kept (Qt's event
// handlers must not throw) and given by Error(); OnModalResult runs then too.
#include <QImage>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "Vcl.Forms.h"

class QWidget;
class TQtFormWindow;

class TQtFormView {
 public:
  // Needs a QApplication (EnsureQtApplication). The window is not shown.
  explicit TQtFormView(TCustomForm& AForm);
  ~TQtFormView();
  TQtFormView(const TQtFormView&) = delete;
  TQtFormView& operator=(const TQtFormView&) = delete;

  TCustomForm& Form() const { return FForm; }
  QWidget* Window() const;
  // The widget that shows Control; nullptr for none.
  QWidget* WidgetOf(const TControl* Control) const;
  // The control a widget shows; nullptr for none.
  TControl* ControlOf(const QWidget* Widget) const;

  // Geometry, visibility, texts and states from the model.
  void Refresh();
  // Gives the keyboard focus to the widget of the model's focused control.
  void FocusFromModel();
  // The client area as the user sees it, 96 pixels per inch.
  QImage Grab() const;

  // Runs when input has given the form a modal result, or failed.
  std::function<void()> OnModalResult;
  std::exception_ptr Error() const { return FError; }

 private:
  struct TEntry {
    TControl* Control;
    QWidget* Widget;
  };
  void Build(TWinControl& Parent, QWidget* ParentWidget);
  QWidget* MakeWidget(TControl& Control, QWidget* ParentWidget);
  void Connect(TControl& Control, QWidget* Widget);
  void ChainTabOrder();
  bool FilterKey(QObject* Watched, int Key);
  void FocusChanged(QWidget* Now);
  void WindowResized(int Width, int Height);
  // Runs a model call for input, then refreshes and reports a modal result.
  void Input(const std::function<void()>& Call);

  TCustomForm& FForm;
  std::unique_ptr<TQtFormWindow> FWindow;
  std::vector<TEntry> FEntries;
  bool FUpdating = false;
  std::exception_ptr FError;
};
