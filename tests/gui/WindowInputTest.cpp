// The user's input on the options dialog's window reaches the form model:
// typing, clicks, Enter, Esc, Tab and the close box, through the modal
// driver as ShowModal runs it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include "QtModalDriver.h"
#include "QtTestSupport.h"

namespace {

using TSteps = std::function<void(TQtFormView&, TFormPackageVelmoran&)>;

QWidget* WidgetOf(TQtFormView& View, const TControl* Control) {
  QWidget* W = View.WidgetOf(Control);
  EXPECT_NE(W, nullptr);
  return W;
}

// Shows the dialog in its window with Steps as the user; the modal result.
int ShowWith(TFormPackageVelmoran& Form, const TSteps& Steps) {
  TQtModalDriver Driver;
  Driver.OnShown = [&](TQtFormView& View) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(View.Window()));
    Steps(View, Form);
    // The steps end the dialog; if they did not, Cancel does, so that a
    // broken path fails here instead of leaving the dialog up for good.
    if (Form.GetModalResult() == mrNone) {
      ADD_FAILURE() << "the dialog is still up after the steps";
      QTest::mouseClick(View.WidgetOf(Form.btnCancel), Qt::LeftButton);
    }
  };
  TModalDriverScope Scope(&Driver);
  return Form.ShowModal();
}

struct TInputCase {
  const char* Name;
  TSteps Steps;
  int Result;
  String Path;
  std::vector<String> Required;
};

}  // namespace

TEST(WindowInput, TypingClicksAndKeysReachTheModel) {
  const TInputCase Cases[] = {
      {"typed path, OK clicked",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         QTest::keyClicks(WidgetOf(V, F.edtDefaultPath), " C:\\Bpl ");
         QTest::mouseClick(WidgetOf(V, F.btnOK), Qt::LeftButton);
       },
       mrOk,
       " C:\\Bpl ",
       {}},
      {"Enter in the path box confirms",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         QTest::keyClicks(WidgetOf(V, F.edtDefaultPath), "D:");
         QTest::keyClick(WidgetOf(V, F.edtDefaultPath), Qt::Key_Return);
       },
       mrOk,
       "D:",
       {}},
      {"Enter in a list starts a line, blanks kept",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         QWidget* Box = WidgetOf(V, F.memRequired);
         Box->setFocus();
         QTest::keyClicks(Box, "  a");
         QTest::keyClick(Box, Qt::Key_Return);
         QTest::keyClick(Box, Qt::Key_Return);
         QTest::keyClicks(Box, "b ");
         EXPECT_EQ(F.GetModalResult(), mrNone);
         QTest::keyClick(WidgetOf(V, F.btnOK), Qt::Key_Space);
       },
       mrOk,
       "",
       {"  a", "", "b "}},
      {"a line longer than the box stays one line, with a scroll bar beneath",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         auto* Box = qobject_cast<QPlainTextEdit*>(WidgetOf(V, F.memRequired));
         EXPECT_FALSE(Box->horizontalScrollBar()->isVisible());
         QTest::keyClicks(Box, QString(120, 'x') + ".bpl");
         EXPECT_EQ(Box->document()->firstBlock().layout()->lineCount(), 1);
         QCoreApplication::processEvents();
         EXPECT_TRUE(Box->horizontalScrollBar()->isVisible());
         EXPECT_GT(Box->horizontalScrollBar()->maximum(), 0);
         QTest::mouseClick(WidgetOf(V, F.btnOK), Qt::LeftButton);
       },
       mrOk,
       "",
       {String(120, 'x') + ".bpl"}},
      {"Esc in a list cancels",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         QTest::keyClicks(WidgetOf(V, F.memRequired), "x");
         QTest::keyClick(WidgetOf(V, F.memRequired), Qt::Key_Escape);
       },
       mrCancel,
       "",
       {"x"}},
      {"Cancel clicked",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         QTest::mouseClick(WidgetOf(V, F.btnCancel), Qt::LeftButton);
       },
       mrCancel,
       "",
       {}},
      {"the close box",
       [](TQtFormView& V, TFormPackageVelmoran&) { V.Window()->close(); },
       mrCancel,
       "",
       {}},
      {"Enter on the focused Cancel button is Cancel's, not the default's",
       [](TQtFormView& V, TFormPackageVelmoran& F) {
         // Tab from the path box goes to Cancel, as in the model's tab order.
         QTest::keyClick(WidgetOf(V, F.edtDefaultPath), Qt::Key_Tab);
         EXPECT_EQ(F.GetActiveControl(), F.btnCancel);
         QTest::keyClick(WidgetOf(V, F.btnCancel), Qt::Key_Return);
       },
       mrCancel,
       "",
       {}},
  };
  for (const TInputCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Form = ShippedDialog();
    EXPECT_EQ(ShowWith(*Form, C.Steps), C.Result);
    EXPECT_EQ(Form->GetDefaultPath(), C.Path);
    EXPECT_EQ(Form->GetListRequired()->ToVector(), C.Required);
    EXPECT_FALSE(Form->GetVisible());
  }
}

TEST(WindowInput, TheWindowShowsWhatTheModelsHandlersChange) {
  auto Form = ShippedDialog();
  // A handler that edits the form, as an add-in's code may.
  Form->btnOK->OnClick = [&](TObject*) { Form->SetDefaultPath("changed"); };
  Form->btnOK->SetModalResult(mrNone);
  int Clicks = 0;
  Form->btnCancel->OnClick = [&](TObject*) { ++Clicks; };
  EXPECT_EQ(ShowWith(*Form,
                     [&](TQtFormView& V, TFormPackageVelmoran& F) {
                       QTest::mouseClick(WidgetOf(V, F.btnOK), Qt::LeftButton);
                       EXPECT_EQ(qobject_cast<QLineEdit*>(WidgetOf(V, F.edtDefaultPath))->text(),
                                 "changed");
                       EXPECT_EQ(F.GetModalResult(), mrNone);
                       QTest::mouseClick(WidgetOf(V, F.btnCancel), Qt::LeftButton);
                     }),
            mrCancel);
  EXPECT_EQ(Clicks, 1);
}

TEST(WindowInput, AnErrorOfTheModelEndsTheDialogAndLeavesShowModal) {
  auto Form = ShippedDialog();
  Form->btnOK->OnClick = [](TObject*) { throw Exception("the settings cannot be kept"); };
  try {
    ShowWith(*Form, [&](TQtFormView& V, TFormPackageVelmoran& F) {
      QTest::mouseClick(WidgetOf(V, F.btnOK), Qt::LeftButton);
    });
    ADD_FAILURE() << "ShowModal returned";
  } catch (const Exception& E) {
    EXPECT_EQ(E.GetMessage(), "the settings cannot be kept");
  }
  EXPECT_FALSE(Form->GetVisible());
  for (const QWidget* W : QApplication::topLevelWidgets())
    EXPECT_FALSE(W->isVisible()) << "a window is still up: " << W->windowTitle().toStdString();
}

TEST(WindowInput, AStopRequestWhileTheWindowIsUpEndsItAsCancelled) {
  // The request comes while the event loop waits for a user who never acts,
  // as a signal does.
  auto Form = ShippedDialog();
  bool Stop = false;
  TQtModalDriver Driver;
  Driver.Abandoned = [&] { return Stop; };
  Driver.OnShown = [&](TQtFormView& View) {
    QTest::keyClicks(View.WidgetOf(Form->edtDefaultPath), "typed");
    QTimer::singleShot(30, [&] { Stop = true; });
    // A watch that does not work fails here instead of hanging the test.
    QWidget* Cancel = View.WidgetOf(Form->btnCancel);
    QTimer::singleShot(5000, Cancel, [Cancel] {
      ADD_FAILURE() << "the window stayed up after the stop request";
      QTest::mouseClick(Cancel, Qt::LeftButton);
    });
  };
  TModalDriverScope Scope(&Driver);
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_FALSE(Form->GetVisible());
  for (const QWidget* W : QApplication::topLevelWidgets())
    EXPECT_FALSE(W->isVisible()) << "a window is still up: " << W->windowTitle().toStdString();

  // Already asked to stop: the window does not wait at all.
  Driver.OnShown = nullptr;
  EXPECT_EQ(Form->ShowModal(), mrCancel);
}

TEST(WindowInput, TypingKeepsEveryCharacterOfTheOtherLines) {
  // Qt's plain text turns a no-break space into a space; an entry holding one
  // must come back as it was given, whether the user edits its box or another.
  const String NoBreak = "\xC2\xA0";
  const TStringList Given({"dcl" + NoBreak + "Odd.bpl", "second"});
  for (const char* BoxName : {"memRequired", "memForbidden"}) {
    SCOPED_TRACE(BoxName);
    auto Form = ShippedDialog();
    Form->SetListRequired(&Given);
    EXPECT_EQ(ShowWith(*Form,
                       [&](TQtFormView& V, TFormPackageVelmoran& F) {
                         auto* Box = qobject_cast<QPlainTextEdit*>(WidgetOf(
                             V, String(BoxName) == "memRequired" ? F.memRequired : F.memForbidden));
                         Box->setFocus();
                         Box->moveCursor(QTextCursor::End);
                         QTest::keyClicks(Box, "x");
                         QTest::mouseClick(WidgetOf(V, F.btnOK), Qt::LeftButton);
                       }),
              mrOk);
    const std::vector<String> Required = Form->GetListRequired()->ToVector();
    ASSERT_FALSE(Required.empty());
    EXPECT_EQ(Required[0], "dcl" + NoBreak + "Odd.bpl");
  }
}

// The box shows the entries and no empty line after them: Ctrl+End lands at
// the end of the last entry, so Enter and typing add one entry, not two.
TEST(WindowInput, TheListEndsAtItsLastEntry) {
  const TStringList Given({"dclA.bpl", "dclB.bpl"});
  auto Form = ShippedDialog();
  Form->SetListForbidden(&Given);
  EXPECT_EQ(ShowWith(*Form,
                     [&](TQtFormView& V, TFormPackageVelmoran& F) {
                       auto* Box = qobject_cast<QPlainTextEdit*>(WidgetOf(V, F.memForbidden));
                       EXPECT_EQ(Box->document()->blockCount(), 2);
                       Box->setFocus();
                       QTest::keyClick(Box, Qt::Key_End, Qt::ControlModifier);
                       QTest::keyClick(Box, Qt::Key_Return);
                       QTest::keyClicks(Box, "dclC.bpl");
                       QTest::mouseClick(WidgetOf(V, F.btnOK), Qt::LeftButton);
                     }),
            mrOk);
  EXPECT_EQ(Form->GetListForbidden()->ToVector(),
            (std::vector<String>{"dclA.bpl", "dclB.bpl", "dclC.bpl"}));
}
