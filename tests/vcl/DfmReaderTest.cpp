// Building components from a form resource by class name.
#include <gtest/gtest.h>

#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"
#include "TestForm.h"

// btn refers to imgs before imgs has been made, so the reader has to keep such references and
// settle them once their targets exist. Nesting in the text sets the parent, while the owner is
// the root form even for btn, which sits inside pnl.
TEST(DfmReader, BuildsComponentsByClassNameWithOwnerParentAndProperties) {
  auto Form = TTestForm::FromText(
      "object Dialog: TTestForm\n"
      "  ClientWidth = 200\n"
      "  ClientHeight = 100\n"
      "  Font.Name = 'Tahoma'\n"
      "  Font.Height = -11\n"
      "  object pnl: TPanel\n"
      "    Width = 200\n"
      "    Height = 40\n"
      "    Align = alTop\n"
      "    object btn: TButton\n"
      "      Left = 10\n"
      "      Caption = 'Go'#13#10'now'\n"
      "      Images = imgs\n"
      "      ModalResult = 1\n"
      "      Default = True\n"
      "    end\n"
      "  end\n"
      "  object imgs: TImageList\n"
      "    Left = 8\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(Form->GetName(), "Dialog");
  EXPECT_EQ(Form->GetClientWidth(), 200);
  auto* Panel = Form->FieldComponent<TPanel>("pnl");
  auto* Button = Form->FieldComponent<TButton>("btn");
  auto* Images = Form->FieldComponent<TImageList>("imgs");
  EXPECT_EQ(Panel->GetParent(), Form.get());
  EXPECT_EQ(Button->GetParent(), Panel);
  EXPECT_EQ(Button->GetOwner(), Form.get());  // every component is the form's
  EXPECT_EQ(Button->GetCaption(), "Go\r\nnow");
  EXPECT_EQ(Button->GetImages(), Images);  // a reference forward in the text
  EXPECT_EQ(Button->GetModalResult(), mrOk);
  EXPECT_TRUE(Button->GetDefault());
  // A control that sets no font of its own shows its parent's.
  EXPECT_TRUE(Button->GetParentFont());
  EXPECT_EQ(Button->GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(Button->GetFont()->GetHeight(), -11);
}

// Handler names in the text are looked up among the methods registered on the form, so both have
// to be registered before ReadFormText; an unknown name makes the read fail. The lookup ignores
// case: formshow finds FormShow.
TEST(DfmReader, HandlersComeFromTheFormAndOnCreateRunsOnceAtTheEnd) {
  auto Form = std::make_unique<TTestForm>();
  std::vector<String> Calls;
  // The text gives pnl no width. The 300 comes from alTop in a client area 300 wide, so it shows
  // that alignment ran before OnCreate.
  Form->RegisterMethod("FormCreate", [&](TObject*) {
    // Everything is read and laid out by now.
    Calls.push_back("create " + IntToStr(Form->FieldComponent<TPanel>("pnl")->GetWidth()));
  });
  Form->RegisterMethod("FormShow", [&](TObject*) { Calls.push_back("show"); });
  Form->ReadFormText(
      "object F: TTestForm\n"
      "  ClientWidth = 300\n"
      "  ClientHeight = 100\n"
      "  OnCreate = FormCreate\n"
      "  OnShow = formshow\n"
      "  object pnl: TPanel\n"
      "    Align = alTop\n"
      "  end\n"
      "end\n",
      "TTESTFORM", "TTestForm");
  // A single entry means that reading called OnCreate once and did not call OnShow.
  EXPECT_EQ(Calls, (std::vector<String>{"create 300"}));
  Form->OnShow(Form.get());
  EXPECT_EQ(Calls.back(), "show");
}

TEST(DfmReader, AFaultyResourceFailsNamingTheLineAndLeavesNothingBehind) {
  struct {
    const char* Body;  // lines 2 onwards of the text
    const char* Message;
  } Cases[] = {
      {"  object x: TSpinEdit\n  end\n", "TTESTFORM(2): Class TSpinEdit not found"},
      {"  object p: TPanel\n    Colour = clRed\n  end\n",
       "TTESTFORM(3): Error reading p.Colour: Property Colour does not exist"},
      {"  object p: TPanel\n    Align = alLeftish\n  end\n",
       "TTESTFORM(3): Invalid property value alLeftish"},
      {"  object p: TPanel\n    Width = 'wide'\n  end\n", "TTESTFORM(3): Integer value expected"},
      {"  object p: TPanel\n    Visible = 1\n  end\n", "TTESTFORM(3): True or False expected"},
      {"  object p: TPanel\n    BevelEdges = [beLeft, beMiddle]\n  end\n",
       "TTESTFORM(3): Invalid property value beMiddle"},
      {"  object b: TButton\n    Images = nowhere\n  end\n",
       "TTESTFORM(3): Component nowhere not found"},
      {"  object b: TButton\n    Images = p\n  end\n  object p: TPanel\n  end\n",
       "TTESTFORM(3): p is not an image list"},
      {"  OnCreate = Missing\n", "TTESTFORM(2): Method Missing not found"},
      {"  object p: TPanel\n  end\n  object P: TPanel\n  end\n",
       "TTESTFORM(4): A component named P already exists"},
      {"  object TPanel\n  end\n", "TTESTFORM(2): A component of the resource needs a name"},
      {"  object i: TImageList\n    object p: TPanel\n    end\n  end\n",
       "TTESTFORM(3): i cannot hold other components"},
      {"  object i: TImageList\n  object p: TPanel\n  end\n  end\n",
       "TTESTFORM(3): i cannot hold other components"},
      {"  Left = 'x' + 'y'\n", "TTESTFORM(2): Integer value expected"},
      // Sizes the layout could not add up without overflowing.
      {"  object p: TPanel\n    Height = 2147483647\n  end\n",
       "TTESTFORM(3): Value 2147483647 out of range (-1048576 to 1048576)"},
      {"  object i: TImageList\n    Width = 0\n  end\n",
       "TTESTFORM(3): Value 0 out of range (1 to 1024)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Body);
    try {
      // The String conversion is needed: two plain character pointers cannot be added.
      TTestForm::FromText(String("object F: TTestForm\n") + C.Body + "end\n");
      // Reached only if nothing was thrown. The failure is recorded and the loop goes on to the
      // next case.
      ADD_FAILURE() << "read";
    } catch (const EFilerError& E) {
      EXPECT_EQ(E.GetMessage(), C.Message);
    }
  }
  // The root's class is checked before anything is made.
  try {
    TTestForm::FromText("object F: TOtherForm\nend\n");
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.GetMessage(), "TTESTFORM(1): The resource describes TOtherForm, not TTestForm");
  }
}

TEST(DfmReader, NameLookupAndClassRegistryIgnoreCase) {
  EXPECT_NE(FindClassInfo("tpanel"), nullptr);
  EXPECT_EQ(FindClassInfo("TNoSuchThing"), nullptr);
  // The class and the property are both written in another case here, and the lookup of EDIT1
  // below differs from the text as well.
  auto Form = TTestForm::FromText(
      "object F: TTestForm\n  object Edit1: tedit\n    TEXTHINT = 'x'\n  end\nend\n");
  EXPECT_EQ(Form->FieldComponent<TEdit>("EDIT1")->GetTextHint(), "x");
  // The component exists, so this is the type check: asking for another class throws instead of
  // giving null.
  EXPECT_THROW(Form->FieldComponent<TMemo>("Edit1"), EReadError);  // wrong class
}
