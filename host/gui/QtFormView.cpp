#include "QtFormView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextDocument>

#include "ControlPlacement.h"
#include "FormInput.h"
#include "FormMinimumSize.h"
#include "QtControlWidgets.h"
#include "QtGraphics.h"
#include "Vcl.ExtCtrls.h"
#include "Vcl.StdCtrls.h"

namespace {

// A window never shown has had no resize event yet: a list box would still
// think its viewport the default hundred pixels wide and draw a scroll bar
// beneath any entry longer than that. Showing the window delivers them; a
// picture of a hidden one must deliver them itself, parents first.
void SendPendingResizes(QWidget* Widget) {
  if (Widget->testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent Resize(Widget->size(), QSize());
    QApplication::sendEvent(Widget, &Resize);
    Widget->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  for (QObject* Child : Widget->children())
    if (auto* ChildWidget = qobject_cast<QWidget*>(Child)) SendPendingResizes(ChildWidget);
}

QString ToQt(const String& S) { return QString::fromStdString(S); }
String FromQt(const QString& S) { return S.toStdString(); }

// A memo's text breaks lines with CR LF, Qt's with LF. The model ends every
// line, the last one too; a box that showed that break would start with an
// empty line below the entries, which Ctrl+End, Enter and typing turn into an
// entry. So the box shows the lines without the last break, and gets it back
// on the way to the model.
QString MemoTextToQt(const String& Text) {
  QString Result = ToQt(Text);
  Result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (Result.endsWith(u'\n')) Result.chop(1);
  return Result;
}

// What a text box holds. toPlainText would turn a no-break space into a
// plain one, and the model would then get an entry the user never typed;
// the raw text keeps every character and only ends its lines differently.
QString BoxText(const QPlainTextEdit* Box) {
  QString Text = Box->document()->toRawText();
  for (QChar& C : Text)
    if (C == QChar::ParagraphSeparator || C == QChar::LineSeparator) C = u'\n';
  return Text;
}

String MemoTextFromQt(QString Text) {
  Text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return Text.isEmpty() ? String() : FromQt(Text) + "\r\n";
}

// What Control shows (caption, text, hint), put into its widget where it changed.
void ShowContent(QWidget* Widget, const TControl* Control) {
  if (auto* Label = qobject_cast<QLabel*>(Widget)) {
    if (Label->text() != ToQt(Control->GetCaption())) Label->setText(ToQt(Control->GetCaption()));
  } else if (auto* Line = qobject_cast<QLineEdit*>(Widget)) {
    const auto* Edit = static_cast<const TEdit*>(Control);
    if (Line->text() != ToQt(Edit->GetText())) Line->setText(ToQt(Edit->GetText()));
    if (Line->placeholderText() != ToQt(Edit->GetTextHint()))
      Line->setPlaceholderText(ToQt(Edit->GetTextHint()));
  } else if (auto* Box = qobject_cast<QPlainTextEdit*>(Widget)) {
    const QString Text = MemoTextToQt(Control->GetText());
    if (BoxText(Box) != Text) Box->setPlainText(Text);
  } else if (auto* Button = dynamic_cast<TQtButton*>(Widget)) {
    if (Button->text() != ToQt(Control->GetCaption())) Button->setText(ToQt(Control->GetCaption()));
    Button->update();
  } else {
    Widget->update();
  }
}

// The platform's text boxes: square, a one-pixel grey border, blue while
// they have the focus.
const char* const LineBoxStyle =
    "QLineEdit { border: 1px solid #7a7a7a; background: white; padding-left: 1px; }"
    "QLineEdit:focus { border-color: #0078d7; }"
    "QLineEdit:disabled { border-color: #cccccc; background: #f0f0f0; }";
const char* const TextBoxStyle =
    "QPlainTextEdit { border: 1px solid #7a7a7a; background: white; }"
    "QPlainTextEdit:focus { border-color: #0078d7; }"
    "QPlainTextEdit:disabled { border-color: #cccccc; background: #f0f0f0; }";

void SetTextColor(QWidget* Widget, QPalette::ColorRole Role, const TFont& Font) {
  QPalette P = Widget->palette();
  P.setColor(QPalette::Active, Role, QtColorOf(Font.GetColor()));
  P.setColor(QPalette::Inactive, Role, QtColorOf(Font.GetColor()));
  Widget->setPalette(P);
}

}  // namespace

TQtFormView::TQtFormView(TCustomForm& AForm) : FForm(AForm), FWindow(new TQtFormWindow) {
  FWindow->setAttribute(Qt::WA_DeleteOnClose, false);
  FWindow->setPalette(DialogPalette(FForm.GetColor()));
  FWindow->setAutoFillBackground(true);
  FWindow->setFont(QtFontOf(*FForm.GetFont()));
  if (FForm.GetIcon() && !FForm.GetIcon()->Empty())
    if (const TPixelImage* Icon = FForm.GetIcon()->GetImage())
      FWindow->setWindowIcon(QIcon(QPixmap::fromImage(QtImageOf(*Icon))));
  if (FForm.GetBorderStyle() != bsSizeable && FForm.GetBorderStyle() != bsSizeToolWin) {
    FWindow->setFixedSize(FForm.GetClientWidth(), FForm.GetClientHeight());
  } else {
    const TClientSize Least = MinimumClientSize(FForm);
    FWindow->setMinimumSize(Least.Width, Least.Height);
  }
  Build(FForm, FWindow.get());
  ChainTabOrder();
  Refresh();

  FWindow->OnCloseBox = [this] { Input([this] { FForm.Close(); }); };
  FWindow->OnResized = [this](QSize Size) { WindowResized(Size.width(), Size.height()); };
  if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance()))
    QObject::connect(App, &QApplication::focusChanged, FWindow.get(),
                     [this](QWidget*, QWidget* Now) { FocusChanged(Now); });
}

TQtFormView::~TQtFormView() {
  // No more input reaches the model from here on.
  FUpdating = true;
  FWindow->OnCloseBox = nullptr;
  FWindow->OnResized = nullptr;
  FWindow->hide();
  FWindow.reset();
}

QWidget* TQtFormView::Window() const { return FWindow.get(); }

QWidget* TQtFormView::WidgetOf(const TControl* Control) const {
  if (Control == &FForm) return FWindow.get();
  for (const TEntry& E : FEntries)
    if (E.Control == Control) return E.Widget;
  return nullptr;
}

TControl* TQtFormView::ControlOf(const QWidget* Widget) const {
  if (Widget == FWindow.get()) return &FForm;
  for (const TEntry& E : FEntries)
    if (E.Widget == Widget) return E.Control;
  return nullptr;
}

void TQtFormView::Build(TWinControl& Parent, QWidget* ParentWidget) {
  for (int I = 0; I < Parent.GetControlCount(); ++I) {
    TControl* Control = Parent.GetControl(I);
    QWidget* Widget = MakeWidget(*Control, ParentWidget);
    if (!Widget) continue;
    Widget->setFont(QtFontOf(*Control->GetFont()));
    FEntries.push_back({Control, Widget});
    Connect(*Control, Widget);
    if (auto* Win = dynamic_cast<TWinControl*>(Control)) Build(*Win, Widget);
  }
}

QWidget* TQtFormView::MakeWidget(TControl& Control, QWidget* ParentWidget) {
  if (auto* Label = dynamic_cast<TLabel*>(&Control)) {
    auto* Widget = new QLabel(ParentWidget);
    Widget->setTextFormat(Qt::PlainText);
    Widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Widget->setFocusPolicy(Qt::NoFocus);
    SetTextColor(Widget, QPalette::WindowText, *Label->GetFont());
    return Widget;
  }
  if (auto* Edit = dynamic_cast<TEdit*>(&Control)) {
    auto* Widget = new QLineEdit(ParentWidget);
    Widget->setStyleSheet(LineBoxStyle);
    Widget->setFocusPolicy(Qt::StrongFocus);
    SetTextColor(Widget, QPalette::Text, *Edit->GetFont());
    return Widget;
  }
  if (auto* Memo = dynamic_cast<TMemo*>(&Control)) {
    auto* Widget = new QPlainTextEdit(ParentWidget);
    Widget->setStyleSheet(TextBoxStyle);
    Widget->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the box, as in a dialog; Enter stays in it when it wants returns.
    Widget->setTabChangesFocus(true);
    Widget->document()->setDocumentMargin(2);
    // One entry a line: a long entry wrapped would read as several, so lines
    // never wrap here and a scroll bar appears beneath when one is too long.
    Widget->setLineWrapMode(QPlainTextEdit::NoWrap);
    const TScrollStyle Bars = Memo->GetScrollBars();
    Widget->setVerticalScrollBarPolicy(
        Bars == ssVertical || Bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Widget->setHorizontalScrollBarPolicy(
        Bars == ssHorizontal || Bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    SetTextColor(Widget, QPalette::Text, *Memo->GetFont());
    return Widget;
  }
  if (auto* Button = dynamic_cast<TButton*>(&Control)) {
    auto* Widget = new TQtButton(Button, ParentWidget);
    Widget->setFocusPolicy(Qt::StrongFocus);
    // Enter is the model's to route; Qt must not pick a default button itself.
    Widget->setAutoDefault(false);
    Widget->setDefault(Button->GetDefault());
    return Widget;
  }
  if (auto* Win = dynamic_cast<TWinControl*>(&Control)) {
    auto* Widget = new TQtPanel(Win, ParentWidget);
    Widget->setFocusPolicy(Qt::NoFocus);
    return Widget;
  }
  return nullptr;
}

void TQtFormView::Connect(TControl& Control, QWidget* Widget) {
  if (auto* Edit = dynamic_cast<TEdit*>(&Control)) {
    QObject::connect(static_cast<QLineEdit*>(Widget), &QLineEdit::textEdited, Widget,
                     [this, Edit](const QString& Text) {
                       if (!FUpdating) Input([&] { Edit->SetText(FromQt(Text)); });
                     });
  } else if (auto* Memo = dynamic_cast<TMemo*>(&Control)) {
    auto* Box = static_cast<QPlainTextEdit*>(Widget);
    QObject::connect(Box, &QPlainTextEdit::textChanged, Widget, [this, Memo, Box] {
      if (!FUpdating) Input([&] { Memo->SetText(MemoTextFromQt(BoxText(Box))); });
    });
  } else if (auto* Button = dynamic_cast<TButton*>(&Control)) {
    QObject::connect(static_cast<QPushButton*>(Widget), &QPushButton::clicked, Widget,
                     [this, Button] {
                       if (FUpdating) return;
                       Input([&] {
                         // A click focuses the button first, as on the platform.
                         if (Button->CanFocus() && !Button->Focused()) Button->SetFocus();
                         Button->Click();
                       });
                     });
  }
  if (Widget->focusPolicy() != Qt::NoFocus) {
    auto* Hook = new TQtEventHook(
        [this](QObject* Watched, QEvent* Event) {
          if (Event->type() != QEvent::KeyPress || FUpdating) return false;
          return FilterKey(Watched, static_cast<QKeyEvent*>(Event)->key());
        },
        Widget);
    Widget->installEventFilter(Hook);
  }
}

void TQtFormView::ChainTabOrder() {
  TWinControl* First = FForm.FindNextControl(nullptr, true);
  QWidget* Previous = nullptr;
  for (TWinControl* C = First; C;) {
    QWidget* Widget = WidgetOf(C);
    if (Previous && Widget) QWidget::setTabOrder(Previous, Widget);
    if (Widget) Previous = Widget;
    C = FForm.FindNextControl(C, true);
    if (C == First) break;
  }
}

bool TQtFormView::FilterKey(QObject* Watched, int Key) {
  auto* Control = dynamic_cast<TWinControl*>(ControlOf(qobject_cast<QWidget*>(Watched)));
  if (!Control) return false;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    // The box edits its own lines, wherever its caret is.
    if (Control->WantsReturns()) return false;
    Input([&] {
      if (Control->CanFocus() && !Control->Focused()) Control->SetFocus();
      FForm.PressKey(vkReturn);
    });
    return true;
  }
  if (Key == Qt::Key_Escape) {
    Input([&] { FForm.PressKey(vkEscape); });
    return true;
  }
  return false;
}

void TQtFormView::FocusChanged(QWidget* Now) {
  if (FUpdating || !Now) return;
  auto* Control = dynamic_cast<TWinControl*>(ControlOf(Now));
  if (!Control || Control == &FForm || Control->Focused() || !Control->CanFocus()) return;
  Input([&] { Control->SetFocus(); });
}

void TQtFormView::FocusFromModel() {
  TWinControl* Active = FForm.GetActiveControl();
  QWidget* Widget = Active ? WidgetOf(Active) : nullptr;
  if (!Widget) return;
  FUpdating = true;
  Widget->setFocus(Qt::OtherFocusReason);
  FUpdating = false;
}

void TQtFormView::WindowResized(int Width, int Height) {
  if (FUpdating) return;
  if (Width == FForm.GetClientWidth() && Height == FForm.GetClientHeight()) return;
  Input([&] {
    FForm.SetClientWidth(Width);
    FForm.SetClientHeight(Height);
  });
}

void TQtFormView::Input(const std::function<void()>& Call) {
  const bool Done = ApplyFormInput(FForm, FError, Call);
  Refresh();
  if (Done && OnModalResult) OnModalResult();
}

void TQtFormView::Refresh() {
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  FWindow->setWindowTitle(ToQt(FForm.GetCaption()));
  if (FWindow->width() != FForm.GetClientWidth() || FWindow->height() != FForm.GetClientHeight())
    FWindow->resize(FForm.GetClientWidth(), FForm.GetClientHeight());
  for (const TEntry& E : FEntries) {
    TControl* C = E.Control;
    const TControlBounds Placed = ControlBounds(*C);
    const QRect Bounds(Placed.Left, Placed.Top, Placed.Width, Placed.Height);
    if (E.Widget->geometry() != Bounds) E.Widget->setGeometry(Bounds);
    E.Widget->setVisible(C->GetVisible());
    E.Widget->setEnabled(C->GetEnabled());
    ShowContent(E.Widget, C);
  }
  FUpdating = WasUpdating;
}

QImage TQtFormView::Grab() const {
  QImage Image(FWindow->size(), QImage::Format_ARGB32);
  // 96 pixels per inch, in the picture's own resolution too.
  // A positive constant, so adding a half rounds it.
  const int DotsPerMeter =
      static_cast<int>(96 / 0.0254 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
  Image.setDotsPerMeterX(DotsPerMeter);
  Image.setDotsPerMeterY(DotsPerMeter);
  SendPendingResizes(FWindow.get());
  // A list box lays its lines out as it draws them, and learns only then how
  // wide they are; the queued calls after that show or hide its scroll bars.
  // So the picture is the second drawing, as a shown window's is.
  FWindow->render(&Image);
  QCoreApplication::sendPostedEvents();
  Image.fill(QtColorOf(FForm.GetColor()));
  FWindow->render(&Image);
  return Image;
}
