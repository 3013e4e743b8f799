// The user's keys and clicks on the dialog's window reaching the model as the
// platform's dialogs take them: Tab along the form's tab order, Enter for the
// default button except in a list, Esc and the close box for Cancel, typed
// text into the boxes' values.
#include <gtest/gtest.h>

#include "Win32TestSupport.h"

namespace {

class Win32Input : public ::testing::Test {
 protected:
  void SetUp() override {
    Form->SetDefaultPath("");
    TStringList Required;
    Required.Add("dclA.bpl");
    Form->SetListRequired(&Required);
    Form->SetListForbidden(nullptr);
  }
  std::unique_ptr<TFormPackageVelmoran> Form = std::make_unique<TFormPackageVelmoran>(nullptr);
};

TEST_F(Win32Input, TabRunsAlongTheFormsTabOrderAndTheModelFollows) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    const TWinControl* Order[] = {Form->btnCancel, Form->btnOK, Form->memRequired,
                                  Form->memForbidden, Form->edtDefaultPath};
    ASSERT_EQ(GetFocus(), View.HandleOf(Form->edtDefaultPath));
    for (const TWinControl* Next : Order) {
      SCOPED_TRACE(Next->GetName());
      Key(View, VK_TAB);
      EXPECT_EQ(GetFocus(), View.HandleOf(Next));
      EXPECT_EQ(Form->GetActiveControl(), Next);
    }
  });
}

TEST_F(Win32Input, AFocusedButtonIsTheDefaultOneWhileItHasTheFocus) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    auto Style = [&](const TButton* B) {
      return GetWindowLongW(View.HandleOf(B), GWL_STYLE) & 0x0F;
    };
    Key(View, VK_TAB);  // Cancel
    EXPECT_EQ(Style(Form->btnCancel), BS_DEFPUSHBUTTON);
    EXPECT_EQ(Style(Form->btnOK), BS_PUSHBUTTON);
    Key(View, VK_TAB);
    Key(View, VK_TAB);  // the required list
    EXPECT_EQ(Style(Form->btnCancel), BS_PUSHBUTTON);
    EXPECT_EQ(Style(Form->btnOK), BS_DEFPUSHBUTTON);
  });
}

struct TEnding {
  const char* Name;
  int Tabs;  // from the path box
  UINT Key;  // 0: the close box
  TModalResult Result;
};

// Enter in a list is a new line; the dialog then ends by its close box.
const TEnding Endings[] = {
    {"EnterInThePathBox", 0, VK_RETURN, mrOk},
    {"EnterOnTheFocusedCancelButton", 1, VK_RETURN, mrCancel},
    {"EnterInAList", 3, VK_RETURN, mrCancel},
    {"EscInThePathBox", 0, VK_ESCAPE, mrCancel},
    {"EscInAList", 4, VK_ESCAPE, mrCancel},
    {"SpaceOnOK", 2, VK_SPACE, mrOk},
    {"TheCloseBox", 0, 0, mrCancel},
};

class Win32Ending : public Win32Input, public ::testing::WithParamInterface<TEnding> {};

TEST_P(Win32Ending, EndsTheDialogAsThePlatformsDialogsDo) {
  const TEnding& E = GetParam();
  TModalResult During = mrNone;
  const TModalResult Result = ShowAndAct(*Form, [&](TWin32FormView& View) {
    for (int I = 0; I < E.Tabs; ++I) Key(View, VK_TAB);
    // Tab selected the list's text; the caret goes past it.
    if (E.Tabs == 3) Key(View, VK_END);
    if (E.Key)
      Key(View, E.Key);
    else
      SendMessageW(View.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump(View);
    During = Form->GetModalResult();
  });
  EXPECT_EQ(Result, E.Result);
  if (E.Key == VK_RETURN && E.Tabs == 3) {
    EXPECT_EQ(During, mrNone);
    EXPECT_EQ(Form->memRequired->GetText(), "dclA.bpl\r\n\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32Ending, ::testing::ValuesIn(Endings),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Win32Input, TypedTextReachesTheModelAsTyped) {
  const TModalResult Result = ShowAndAct(*Form, [&](TWin32FormView& View) {
    Type(View, L" $(PROJECTDIR)\\Lib ");
    EXPECT_EQ(Form->GetDefaultPath(), " $(PROJECTDIR)\\Lib ");
    Key(View, VK_TAB);
    Key(View, VK_TAB);
    Key(View, VK_TAB);
    // The list's text is selected when tabbed into; typing replaces it.
    Type(View, L"dclB.bpl\r\r  dcl\u00fc.bpl ");
    EXPECT_EQ(Form->memRequired->GetText(), "dclB.bpl\r\n\r\n  dcl\xc3\xbc.bpl \r\n");
    SendMessageW(View.HandleOf(Form->btnOK), BM_CLICK, 0, 0);
    Pump(View);
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(Form->GetListRequired()->GetCommaText(), "dclB.bpl,,\"  dcl\xc3\xbc.bpl \"");
}

// As the platform's memo with its bars "as needed": a bar only for a line or
// for lines the box cannot show whole, and gone again once they fit.
TEST_F(Win32Input, AListBoxShowsScrollBarsOnlyForLinesThatDoNotFit) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    HWND Box = View.HandleOf(Form->memRequired);
    auto Bars = [&](const String& Lines) {
      Form->memRequired->SetText(Lines);
      View.Refresh();
      return GetWindowLongW(Box, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    };
    EXPECT_EQ(Bars("dclA.bpl\r\n"), 0);
    EXPECT_EQ(Bars("Packages\\dclTesseraGrid4_150.bpl\r\nabcdefghijklmnopqrstuvwxyz\r\n"), 0);
    EXPECT_EQ(Bars(String(200, 'x') + "\r\n"), WS_HSCROLL);
    String Many;
    for (int I = 0; I < 60; ++I) Many += "dcl.bpl\r\n";
    EXPECT_EQ(Bars(Many), WS_VSCROLL);
    EXPECT_EQ(Bars("dclA.bpl\r\n"), 0);
    // Typed, as the user makes a line too long for the box.
    SetFocus(Box);
    Type(View, std::wstring(200, L'y').c_str());
    EXPECT_EQ(GetWindowLongW(Box, GWL_STYLE) & WS_HSCROLL, WS_HSCROLL);
  });
}

TEST_F(Win32Input, TheBoxesShowTheModelsLinesWithoutAnEmptyLastLine) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    HWND Box = View.HandleOf(Form->memRequired);
    EXPECT_EQ(SendMessageW(Box, EM_GETLINECOUNT, 0, 0), 1);
    wchar_t Text[32] = L"";
    GetWindowTextW(Box, Text, 32);
    EXPECT_STREQ(Text, L"dclA.bpl");
  });
}

}  // namespace
