#pragma once
// The Qt widgets that stand for model controls Qt has no match for: the
// form's window (its close box and resizing go back to the model), a panel
// with the platform's bevels, and a push button that draws its image list's
// images where the platform puts them.
//
// They paint from the model control they show and never change it; input
// reaches the model through the form view's handlers.
#include <QObject>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "Vcl.ExtCtrls.h"
#include "Vcl.StdCtrls.h"

// The top-level window of a form; its client area is the form's.
class TQtFormWindow : public QWidget {
 public:
  TQtFormWindow();
  ~TQtFormWindow() override;
  // The close box was clicked; the window stays until the model says so.
  std::function<void()> OnCloseBox;
  std::function<void(QSize)> OnResized;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
};

// A windowed container: its background and, outside its client area, the
// frame of its bevel kind and edges; a panel adds its own outer and inner
// bevels and, when it shows one, its caption.
class TQtPanel : public QWidget {
 public:
  TQtPanel(const TWinControl* AControl, QWidget* Parent);
  ~TQtPanel() override;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  const TWinControl* FControl;
};

// A push button with the image of its state (normal, hot while the mouse is
// over it, disabled) ImageMargins.Left from its left edge and the caption
// centred in the room right of the image.
class TQtButton : public QPushButton {
 public:
  TQtButton(const TButton* AButton, QWidget* Parent);
  ~TQtButton() override;
  // The image index the button shows now; -1 for none.
  int ShownImageIndex() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

 private:
  const TButton* FButton;
  bool FHot = false;
};

// Hands the events of the objects it is installed on to a function; true
// from the function swallows the event.
class TQtEventHook : public QObject {
 public:
  explicit TQtEventHook(std::function<bool(QObject*, QEvent*)> AFilter, QObject* Parent)
      : QObject(Parent), FFilter(std::move(AFilter)) {}
  ~TQtEventHook() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::function<bool(QObject*, QEvent*)> FFilter;
};
