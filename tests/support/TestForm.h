#pragma once
// A form that opens the building steps to tests, which read layouts from text.
#include "Vcl.ExtCtrls.h"
#include "Vcl.Forms.h"
#include "Vcl.StdCtrls.h"

class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}
  using TCustomForm::FieldComponent;
  using TCustomForm::ReadFormText;
  using TCustomForm::RegisterMethod;

  // The form of Text, whose root object must be of class TTestForm.
  static std::unique_ptr<TTestForm> FromText(const String& Text) {
    auto Form = std::make_unique<TTestForm>();
    Form->ReadFormText(Text, "TTESTFORM", "TTestForm");
    return Form;
  }
};
