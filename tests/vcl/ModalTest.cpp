// Showing a form modally through the driver the host plugs in: which key or
// click ends it with which result, and what happens when the driver fails.
#include <gtest/gtest.h>

#include "TestForm.h"

namespace {

const char* const DialogText =
    "object F: TTestForm\n"
    "  ClientWidth = 200\n"
    "  ClientHeight = 100\n"
    "  OnShow = FormShow\n"
    "  object edt: TEdit\n    TabOrder = 0\n  end\n"
    "  object mem: TMemo\n    TabOrder = 1\n  end\n"
    "  object ok: TButton\n    Default = True\n    ModalResult = 1\n    TabOrder = 2\n  end\n"
    "  object cancel: TButton\n    Cancel = True\n    ModalResult = 2\n    TabOrder = 3\n  end\n"
    "end\n";

template <typename T>
T* Part(TCustomForm& F, const char* Name) {
  return dynamic_cast<T*>(F.FindComponent(Name));
}

class ModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TTestForm>();
    Form->RegisterMethod("FormShow", [this](TObject*) { ++Shows; });
    Form->ReadFormText(DialogText, "TTESTFORM", "TTestForm");
  }
  // Shows the form with Steps as the user.
  int ShowWith(std::function<void(TCustomForm&)> Steps) {
    TModalDriverFunc Driver(std::move(Steps));
    TModalDriverScope Scope(&Driver);
    return Form->ShowModal();
  }
  template <typename T>
  T* Get(const char* Name) {
    return Form->FieldComponent<T>(Name);
  }
  std::unique_ptr<TTestForm> Form;
  int Shows = 0;
};

}  // namespace

TEST_F(ModalTest, KeysAndClicksEndTheDialogWithTheirResults) {
  struct {
    const char* What;
    std::function<void(TCustomForm&)> Steps;
    int Result;
  } Cases[] = {
      {"Enter in the edit box", [](TCustomForm& F) { F.PressKey(vkReturn); }, mrOk},
      {"Esc", [](TCustomForm& F) { F.PressKey(vkEscape); }, mrCancel},
      {"close box", [](TCustomForm& F) { F.Close(); }, mrCancel},
      {"click OK", [](TCustomForm& F) { Part<TButton>(F, "ok")->Click(); }, mrOk},
      {"Enter on the focused Cancel button",
       [](TCustomForm& F) {
         Part<TButton>(F, "cancel")->SetFocus();
         F.PressKey(vkReturn);
       },
       mrCancel},
      {"Esc on the focused OK button",
       [](TCustomForm& F) {
         Part<TButton>(F, "ok")->SetFocus();
         F.PressKey(vkEscape);
       },
       mrCancel},
      {"Enter with OK disabled does nothing, then the driver gives up",
       [](TCustomForm& F) {
         Part<TButton>(F, "ok")->SetEnabled(false);
         F.PressKey(vkReturn);
       },
       mrCancel},
      {"nothing at all", [](TCustomForm&) {}, mrCancel},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Get<TButton>("ok")->SetEnabled(true);
    Form->SetActiveControl(nullptr);
    EXPECT_EQ(ShowWith(C.Steps), C.Result);
    EXPECT_FALSE(Form->GetVisible());
    EXPECT_FALSE(Form->IsModal());
  }
}

TEST_F(ModalTest, EnterInAMemoIsANewLineAndTheDialogStaysUp) {
  int Result = ShowWith([&](TCustomForm& F) {
    EXPECT_EQ(Shows, 1);  // OnShow ran before the user got the form
    EXPECT_EQ(F.GetActiveControl(), Get<TEdit>("edt"));
    F.PressKey(vkTab);
    F.TypeText("a");
    F.PressKey(vkReturn);
    F.TypeText("b");
    EXPECT_EQ(F.GetModalResult(), mrNone);
    F.PressKey(vkEscape);
  });
  EXPECT_EQ(Result, mrCancel);
  EXPECT_EQ(Get<TMemo>("mem")->GetLines()->ToVector(), (std::vector<String>{"a", "b"}));
  // The next show starts where the focus was left, with no result yet.
  ShowWith([&](TCustomForm& F) {
    EXPECT_EQ(Shows, 2);
    EXPECT_EQ(F.GetModalResult(), mrNone);
    EXPECT_EQ(F.GetActiveControl(), Get<TMemo>("mem"));
  });
}

TEST_F(ModalTest, WithoutADriverOrWithAFailingOneTheFormEndsHidden) {
  EXPECT_EQ(GetModalDriver(), nullptr);
  EXPECT_THROW(Form->ShowModal(), EInvalidOperation);
  EXPECT_FALSE(Form->GetVisible());
  EXPECT_EQ(Shows, 0);

  EXPECT_THROW(ShowWith([](TCustomForm&) { throw EOSError("window gone"); }), EOSError);
  EXPECT_FALSE(Form->GetVisible());
  EXPECT_FALSE(Form->IsModal());
  EXPECT_EQ(GetModalDriver(), nullptr);  // the scope put the old driver back

  // A form that is up cannot be made modal a second time.
  EXPECT_EQ(ShowWith([](TCustomForm& F) {
              EXPECT_THROW(F.ShowModal(), EInvalidOperation);
              F.Close();
            }),
            mrCancel);
}
