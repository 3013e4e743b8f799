// The options dialog's window: one widget a control, where the align engine
// puts it, with the model's texts, fonts and tab order, following the model
// when the window is resized.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "QtFormView.h"
#include "QtTestSupport.h"

namespace {

// A control's bounds in its parent's client area, read off its widget: the
// bevelled panels' client areas start past their 2-pixel left and top frame.
QRect ClientBounds(const TQtFormView& View, const TControl* Control) {
  const QRect G = View.WidgetOf(Control)->geometry();
  const bool InPanel = Control->GetParent() != &View.Form();
  return InPanel ? G.translated(-2, -2) : G;
}

String Text(const QRect& R) {
  return std::to_string(R.x()) + "," + std::to_string(R.y()) + "," + std::to_string(R.width()) +
         "," + std::to_string(R.height());
}

struct TPlacement {
  const char* Name;
  const char* Bounds;  // in the parent's client area
};

const TPlacement DialogLayout[] = {
    {"pnlTop", "0,0,538,41"},           {"lblDefaultPath", "3,13,64,13"},
    {"edtDefaultPath", "73,10,458,21"}, {"pnlBottom", "0,421,538,41"},
    {"btnCancel", "429,4,102,28"},      {"btnOK", "325,4,98,28"},
    {"pnlRequired", "0,41,538,177"},    {"lblRequired", "3,3,528,13"},
    {"memRequired", "3,22,528,150"},    {"pnlForbidden", "0,218,538,203"},
    {"lblForbidden", "3,3,528,13"},     {"memForbidden", "3,22,528,176"},
};

class WindowLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = ShippedDialog();
    Form->Show();  // runs FormShow, which anchors the path box and the buttons
    View = std::make_unique<TQtFormView>(*Form);
  }
  void TearDown() override {
    View.reset();
    Form->Hide();
  }
  TControl* Control(const char* Name) const {
    return dynamic_cast<TControl*>(Form->FindComponent(Name));
  }
  std::unique_ptr<TFormPackageVelmoran> Form;
  std::unique_ptr<TQtFormView> View;
};

}  // namespace

TEST_F(WindowLayout, EveryControlHasAWidgetAtItsPlace) {
  EXPECT_EQ(View->Window()->size(), QSize(538, 462));
  for (const TPlacement& P : DialogLayout) {
    SCOPED_TRACE(P.Name);
    ASSERT_NE(View->WidgetOf(Control(P.Name)), nullptr);
    EXPECT_EQ(Text(ClientBounds(*View, Control(P.Name))), P.Bounds);
  }
  // The image list is no control and gets no widget.
  EXPECT_EQ(View->WidgetOf(dynamic_cast<TControl*>(Form->FindComponent("btnImages"))), nullptr);
}

TEST_F(WindowLayout, ResizingTheWindowResizesTheFormAndTheWidgetsFollow) {
  View->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View->Window()));
  View->Window()->resize(700, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->GetClientWidth(), 700);
  EXPECT_EQ(Form->GetClientHeight(), 600);
  // 162 wider and 138 taller: the path box and the lists widen, the buttons
  // keep to the right edge, and only the forbidden list grows in height.
  const TPlacement Grown[] = {
      {"edtDefaultPath", "73,10,620,21"}, {"btnCancel", "591,4,102,28"},
      {"btnOK", "487,4,98,28"},           {"pnlBottom", "0,559,700,41"},
      {"memRequired", "3,22,690,150"},    {"memForbidden", "3,22,690,314"},
  };
  for (const TPlacement& P : Grown) {
    SCOPED_TRACE(P.Name);
    EXPECT_EQ(Text(ClientBounds(*View, Control(P.Name))), P.Bounds);
  }
  EXPECT_EQ(Form->memForbidden->GetHeight(), 314);
}

TEST_F(WindowLayout, TextsHintFontsAndTitleComeFromTheModel) {
  EXPECT_EQ(View->Window()->windowTitle(), "Package Velmoran");
  EXPECT_FALSE(View->Window()->windowIcon().isNull());
  auto* Path = qobject_cast<QLineEdit*>(View->WidgetOf(Form->edtDefaultPath));
  ASSERT_NE(Path, nullptr);
  EXPECT_EQ(Path->text(), "");
  EXPECT_EQ(Path->placeholderText(), "$(PROJECTDIR)");
  const struct {
    const TControl* Control;
    const char* Text;
  } Captions[] = {{Form->lblDefaultPath, "Default path:"},
                  {Form->lblRequired, "Required"},
                  {Form->lblForbidden, "Forbidden"}};
  for (const auto& C : Captions) {
    SCOPED_TRACE(C.Text);
    auto* Label = qobject_cast<QLabel*>(View->WidgetOf(C.Control));
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->text(), C.Text);
  }
  EXPECT_EQ(qobject_cast<QPushButton*>(View->WidgetOf(Form->btnOK))->text(), "OK");
  EXPECT_EQ(qobject_cast<QPushButton*>(View->WidgetOf(Form->btnCancel))->text(), "Cancel");

  // Tahoma 8 points at 96 pixels per inch: 11-pixel characters, and
  // "Default path:" fits its 64 pixels in front of the box.
  const QFont Font = View->WidgetOf(Form->lblDefaultPath)->font();
  EXPECT_EQ(QFontInfo(Font).family(), "Tahoma");
  EXPECT_EQ(Font.pixelSize(), 11);
  EXPECT_LE(QFontMetrics(Font).horizontalAdvance("Default path:"), 64);
}

TEST_F(WindowLayout, BoxesShowTheModelsTextsAsTheyAre) {
  View.reset();
  Form->SetDefaultPath(" $(PROJECTDIR)\\Bpl ");
  const TStringList Lines({"  a", "", "b  "});
  Form->SetListRequired(&Lines);
  View = std::make_unique<TQtFormView>(*Form);
  EXPECT_EQ(qobject_cast<QLineEdit*>(View->WidgetOf(Form->edtDefaultPath))->text(),
            " $(PROJECTDIR)\\Bpl ");
  // Every line as it is, without the break that ends the last one.
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(View->WidgetOf(Form->memRequired))->toPlainText(),
            "  a\n\nb  ");
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(View->WidgetOf(Form->memForbidden))->toPlainText(), "");
}

TEST_F(WindowLayout, TabRunsInTheModelsOrder) {
  std::vector<QWidget*> Order;
  QWidget* W = View->WidgetOf(Form->edtDefaultPath);
  do {
    if (W->focusPolicy() & Qt::TabFocus) Order.push_back(W);
    W = W->nextInFocusChain();
  } while (W != View->WidgetOf(Form->edtDefaultPath) && Order.size() < 20);
  const std::vector<QWidget*> Expected = {
      View->WidgetOf(Form->edtDefaultPath), View->WidgetOf(Form->btnCancel),
      View->WidgetOf(Form->btnOK), View->WidgetOf(Form->memRequired),
      View->WidgetOf(Form->memForbidden)};
  EXPECT_EQ(Order, Expected);
}

// Made as small as the window lets it get, the dialog keeps every control
// whole, inside the window and clear of the others; and finding that size
// leaves the form laid out as it was.
TEST_F(WindowLayout, TheWindowGetsNoSmallerThanItsControlsNeed) {
  View->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(View->Window()));
  EXPECT_EQ(Text(ClientBounds(*View, Control("btnOK"))), "325,4,98,28");
  const QSize Least = View->Window()->minimumSize();
  EXPECT_GT(Least.width(), 0);
  EXPECT_LT(Least.width(), 538);
  EXPECT_LT(Least.height(), 462);
  View->Window()->resize(260, 200);
  QCoreApplication::processEvents();
  EXPECT_GE(View->Window()->width(), Least.width());
  EXPECT_GE(View->Window()->height(), Least.height());
  View->Window()->resize(Least);
  QCoreApplication::processEvents();
  ASSERT_EQ(Form->GetClientWidth(), Least.width());
  ASSERT_EQ(Form->GetClientHeight(), Least.height());
  const QRect Window(QPoint(0, 0), Least);
  std::vector<QRect> Placed;
  for (const char* Name :
       {"btnOK", "btnCancel", "memForbidden", "memRequired", "edtDefaultPath", "lblForbidden"}) {
    SCOPED_TRACE(Name);
    QWidget* W = View->WidgetOf(Control(Name));
    const QRect OnWindow(W->mapTo(View->Window(), QPoint(0, 0)), W->size());
    EXPECT_TRUE(W->isVisible());
    EXPECT_GE(W->width(), 24);
    EXPECT_GE(W->height(), 13);
    EXPECT_TRUE(Window.contains(OnWindow)) << Text(OnWindow);
    for (const QRect& Other : Placed) EXPECT_FALSE(Other.intersects(OnWindow)) << Text(OnWindow);
    Placed.push_back(OnWindow);
  }
  // One pixel less in either direction and something would not fit.
  Form->SetClientHeight(Least.height() - 1);
  EXPECT_LT(Form->memForbidden->GetHeight(), 24);
  Form->SetClientHeight(Least.height());
  Form->SetClientWidth(Least.width() - 1);
  EXPECT_LT(Form->btnOK->GetLeft(), 0);
}
