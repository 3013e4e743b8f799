/*
 * Paints the panels and buttons of a form from their model controls, and passes window and widget
 * events on through functions set from outside. Each paint reads the model afresh, so a change
 * there shows after a plain update() call. A panel is drawn from the outside in, with one
 * rectangle that every bevel shrinks for the next. The only state a widget keeps for itself is the
 * button's hover flag, which selects both its colours and its image.
 */
#include "QtControlWidgets.h"

#include <QCloseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "QtGraphics.h"

TQtFormWindow::TQtFormWindow() = default;
TQtFormWindow::~TQtFormWindow() = default;

void TQtFormWindow::closeEvent(QCloseEvent* Event) {
  // A modal form decides itself when it goes: the close box only asks.
  Event->ignore();
  if (OnCloseBox) OnCloseBox();
}

void TQtFormWindow::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Resizes made by the program arrive here too; the form view ignores them by its updating flag
  // and by comparing sizes.
  if (OnResized) OnResized(Event->size());
}

namespace {

// One line of BevelWidth along each chosen edge, the top and left ones in
// TopLeft, the others in BottomRight; the rectangle shrinks past them.
void DrawBevelLines(QPainter& P, QRect& R, TBevelEdges Edges, int Width, const QColor& TopLeft,
                    const QColor& BottomRight) {
  if (Edges.Contains(beLeft)) P.fillRect(R.left(), R.top(), Width, R.height(), TopLeft);
  if (Edges.Contains(beTop)) P.fillRect(R.left(), R.top(), R.width(), Width, TopLeft);
  // The right and bottom lines are drawn last and so own the corners they share with the others.
  // right() is the last pixel inside, hence the + 1: in a rectangle 100 wide at 0, a line of width
  // 2 starts at 98.
  if (Edges.Contains(beRight))
    P.fillRect(R.right() - Width + 1, R.top(), Width, R.height(), BottomRight);
  if (Edges.Contains(beBottom))
    P.fillRect(R.left(), R.bottom() - Width + 1, R.width(), Width, BottomRight);
  R.adjust(Edges.Contains(beLeft) ? Width : 0, Edges.Contains(beTop) ? Width : 0,
           Edges.Contains(beRight) ? -Width : 0, Edges.Contains(beBottom) ? -Width : 0);
}

// A panel's own bevel: raised is light above and left, lowered the reverse.
void DrawPanelBevel(QPainter& P, QRect& R, TPanelBevel Bevel, int Width) {
  if (Bevel == bvNone) return;
  const TBevelEdges All{beLeft, beTop, beRight, beBottom};
  if (Bevel == bvSpace) {
    // This bevel draws nothing but still takes its room, unlike bvNone.
    R.adjust(Width, Width, -Width, -Width);
    return;
  }
  const QColor Light = QtSysColor(COLOR_BTNHIGHLIGHT);
  const QColor Shadow = QtSysColor(COLOR_BTNSHADOW);
  if (Bevel == bvRaised)
    DrawBevelLines(P, R, All, Width, Light, Shadow);
  else
    DrawBevelLines(P, R, All, Width, Shadow, Light);
}

}  // namespace

// The control is kept as a bare pointer and read at every paint, so it must outlive the painting
// of this widget.
TQtPanel::TQtPanel(const TWinControl* AControl, QWidget* Parent)
    : QWidget(Parent), FControl(AControl) {}
TQtPanel::~TQtPanel() = default;

void TQtPanel::paintEvent(QPaintEvent*) {
  QPainter P(this);
  QRect R = rect();
  P.fillRect(R, QtColorOf(FControl->GetColor()));
  const int Width = FControl->GetBevelWidth();
  const QColor Light = QtSysColor(COLOR_BTNHIGHLIGHT);
  const QColor Shadow = QtSysColor(COLOR_BTNSHADOW);
  switch (FControl->GetBevelKind()) {
    case bkNone:
      break;
    case bkTile:
      // An etched line: a lowered outer line round a raised inner one.
      DrawBevelLines(P, R, FControl->GetBevelEdges(), Width, Shadow, Light);
      // R has already shrunk past the first line, so this one lies inside it. The frame takes
      // twice the bevel width on each chosen edge, the same amount by which ClientOrigin in the
      // form view shifts the children.
      DrawBevelLines(P, R, FControl->GetBevelEdges(), Width, Light, Shadow);
      break;
    case bkSoft:
    case bkFlat:
      DrawBevelLines(P, R, FControl->GetBevelEdges(), Width, Shadow, Light);
      // The inner line has the background's colour and cannot be seen, but it keeps the frame as
      // thick as that of bkTile.
      DrawBevelLines(P, R, FControl->GetBevelEdges(), Width, QtColorOf(FControl->GetColor()),
                     QtColorOf(FControl->GetColor()));
      break;
  }
  const auto* Panel = dynamic_cast<const TPanel*>(FControl);
  if (!Panel) return;
  DrawPanelBevel(P, R, Panel->GetBevelOuter(), Width);
  // The border width is the gap between the outer and the inner bevel.
  R.adjust(Panel->GetBorderWidth(), Panel->GetBorderWidth(), -Panel->GetBorderWidth(),
           -Panel->GetBorderWidth());
  DrawPanelBevel(P, R, Panel->GetBevelInner(), Width);
  if (Panel->GetShowCaption() && !Panel->GetCaption().empty()) {
    P.setPen(QtColorOf(Panel->GetFont()->GetColor()));
    P.drawText(R, Qt::AlignCenter, QString::fromStdString(Panel->GetCaption()));
  }
}

TQtButton::TQtButton(const TButton* AButton, QWidget* Parent)
    : QPushButton(Parent), FButton(AButton) {
  setAttribute(Qt::WA_Hover);
}
TQtButton::~TQtButton() = default;

int TQtButton::ShownImageIndex() const {
  const TCustomImageList* Images = FButton->GetImages();
  if (!Images) return -1;
  int Index = FButton->GetImageIndex();
  // A state without an image of its own falls back to the normal one.
  if (!isEnabled() && FButton->GetDisabledImageIndex() >= 0)
    Index = FButton->GetDisabledImageIndex();
  else if (isEnabled() && FHot && FButton->GetHotImageIndex() >= 0)
    Index = FButton->GetHotImageIndex();
  // An index outside the list counts as no image, so the caller can fetch the image without
  // checking again.
  return Index >= 0 && Index < Images->GetCount() ? Index : -1;
}

void TQtButton::paintEvent(QPaintEvent*) {
  // The platform's push button: a flat face in a one-pixel border that turns
  // blue under the mouse and on the default button, whose border is doubled.
  QPainter P(this);
  QColor Face = QColor::fromRgb(0xE1E1E1u);
  QColor Border = QColor::fromRgb(0xADADADu);
  bool Double = false;
  // The first state that applies wins: disabled, pressed, hot, then default or focused. A default
  // button under the mouse therefore has the hot colours and a single border.
  if (!isEnabled()) {
    Face = QColor::fromRgb(0xCCCCCCu);
    Border = QColor::fromRgb(0xBFBFBFu);
  } else if (isDown()) {
    Face = QColor::fromRgb(0xCCE4F7u);
    Border = QColor::fromRgb(0x005499u);
  } else if (FHot) {
    Face = QColor::fromRgb(0xE5F1FBu);
    Border = QColor::fromRgb(0x0078D7u);
  } else if (isDefault() || hasFocus()) {
    Border = QColor::fromRgb(0x0078D7u);
    Double = true;
  }
  // drawRect with a one-pixel pen reaches one pixel further right and down than its rectangle, so
  // this one is smaller by 1 to keep the border inside the widget.
  const QRect Outer = rect().adjusted(0, 0, -1, -1);
  P.fillRect(rect(), Face);
  P.setPen(Border);
  P.drawRect(Outer);
  if (Double) P.drawRect(Outer.adjusted(1, 1, -1, -1));
  if (hasFocus()) {
    QPen Dots(Qt::black, 1, Qt::DotLine);
    P.setPen(Dots);
    // An inset of 3 leaves one pixel of face between the dots and a doubled border.
    P.drawRect(Outer.adjusted(3, 3, -3, -3));
  }

  QRect TextRect = rect();
  const int Index = ShownImageIndex();
  if (Index >= 0) {
    const TCustomImageList* Images = FButton->GetImages();
    const TImageMargins& Margins = FButton->GetImageMargins();
    const int X = Margins.Left + 2;
    // The margins move the image by half their difference: at height 25 with an image of 16, Y is
    // 4, and a top margin of 4 makes it 6.
    const int Y = (height() - Images->GetHeight() + Margins.Top - Margins.Bottom) / 2;
    P.drawImage(QPoint(X, Y), QtImageOf(Images->GetImage(Index)));
    TextRect.setLeft(X + Images->GetWidth() + Margins.Right);
  }
  P.setFont(font());
  // The pen still has the border's or the focus dots' colour, so it must be set again for the
  // caption.
  P.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  P.drawText(TextRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void TQtButton::enterEvent(QEnterEvent* Event) {
  // update() only schedules a paint, which then reads the flag.
  FHot = true;
  update();
  QPushButton::enterEvent(Event);
}

void TQtButton::leaveEvent(QEvent* Event) {
  FHot = false;
  update();
  QPushButton::leaveEvent(Event);
}

TQtEventHook::~TQtEventHook() = default;

bool TQtEventHook::eventFilter(QObject* Watched, QEvent* Event) {
  // Without a function every event goes on to its widget.
  return FFilter ? FFilter(Watched, Event) : false;
}
