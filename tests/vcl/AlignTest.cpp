// The align engine: stacking, client filling, margins, anchors on resize,
// suspended alignment and the frames that bevels put around client areas.
#include <gtest/gtest.h>

#include "TestForm.h"

namespace {

String RectText(const TControl* C) {
  return "(" + std::to_string(C->GetLeft()) + "," + std::to_string(C->GetTop()) + "," +
         std::to_string(C->GetWidth()) + "," + std::to_string(C->GetHeight()) + ")";
}

struct TChild {
  TAlign Align;
  int Top;
  int Height;
  bool Margins;
  bool Visible;
  const char* Expected;  // after layout in a 100 by 200 parent
};

}  // namespace

TEST(AlignEngine, StacksTopAndBottomByPositionAndFillsTheRestWithClient) {
  // Listed out of place on purpose: the top edge decides the stacking order.
  const TChild Children[] = {
      {alTop, 50, 20, false, true, "(0,30,100,20)"},
      {alTop, 0, 30, false, true, "(0,0,100,30)"},
      {alTop, 10, 99, false, false, "(7,10,5,99)"},  // hidden: no room taken, not moved
      {alBottom, 190, 10, false, true, "(0,190,100,10)"},
      {alBottom, 150, 20, true, true, "(3,167,94,20)"},  // above the lower one, with margins
      {alClient, 0, 0, true, true, "(3,53,94,108)"},
      {alNone, 7, 8, false, true, "(7,7,5,8)"},
  };
  TPanel Parent;
  Parent.SetBevelOuter(bvNone);
  Parent.DisableAlign();
  std::vector<std::unique_ptr<TPanel>> Panels;
  for (const TChild& C : Children) {
    auto P = std::make_unique<TPanel>();
    P->SetParent(&Parent);
    P->SetBounds(7, C.Top, 5, C.Height);
    P->SetAlign(C.Align);
    P->SetAlignWithMargins(C.Margins);
    P->SetVisible(C.Visible);
    Panels.push_back(std::move(P));
  }
  Parent.SetBounds(0, 0, 100, 200);
  Parent.EnableAlign();
  for (size_t I = 0; I < Panels.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(RectText(Panels[I].get()), Children[I].Expected);
  }
  // Showing the hidden one pushes the later top ones down by its height.
  Panels[2]->SetVisible(true);
  EXPECT_EQ(RectText(Panels[2].get()), "(0,30,100,99)");
  EXPECT_EQ(RectText(Panels[0].get()), "(0,129,100,20)");
  EXPECT_EQ(Panels[5]->GetHeight(), 9);
  // Too little room leaves the client one empty, never negative.
  Parent.SetHeight(100);
  EXPECT_EQ(Panels[5]->GetHeight(), 0);
}

TEST(AlignEngine, AnchorsKeepTheirDistancesWhenTheParentResizes) {
  struct {
    TAnchors Anchors;
    const char* Expected;  // a 50 by 20 child at 10,10 of 200 by 100, parent grown to 300 by 150
  } Cases[] = {
      {{akLeft, akTop}, "(10,10,50,20)"},
      {{akLeft, akTop, akRight}, "(10,10,150,20)"},
      {{akTop, akRight}, "(110,10,50,20)"},
      {{akRight, akBottom}, "(110,60,50,20)"},
      {{akLeft, akTop, akBottom}, "(10,10,50,70)"},
      {{}, "(27,20,50,20)"},  // the centre (35,20) kept in proportion
  };
  for (const auto& C : Cases) {
    TPanel Parent;
    Parent.SetBevelOuter(bvNone);
    Parent.SetBounds(0, 0, 200, 100);
    TPanel Child;
    Child.SetBounds(10, 10, 50, 20);
    Child.SetParent(&Parent);
    Child.SetAnchors(C.Anchors);
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(RectText(&Child), "(10,10,50,20)");  // anchoring itself moves nothing
    Parent.SetBounds(0, 0, 300, 150);
    EXPECT_EQ(RectText(&Child), C.Expected);
    Parent.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(RectText(&Child), "(10,10,50,20)");  // and back
  }
}

TEST(AlignEngine, SuspendedAlignmentCatchesUpWhenResumedOnEveryExit) {
  TPanel Parent;
  Parent.SetBevelOuter(bvNone);
  Parent.SetBounds(0, 0, 100, 100);
  TPanel Top;
  Top.SetParent(&Parent);
  Top.SetHeight(10);
  Top.SetAlign(alTop);
  ASSERT_EQ(Top.GetWidth(), 100);

  Parent.DisableAlign();
  Parent.DisableAlign();
  Parent.SetWidth(150);
  Parent.EnableAlign();
  EXPECT_EQ(Top.GetWidth(), 100);  // still suspended once
  Parent.EnableAlign();
  EXPECT_EQ(Top.GetWidth(), 150);

  try {
    TAlignSuspension Suspended(&Parent);
    Parent.SetWidth(80);
    EXPECT_EQ(Top.GetWidth(), 150);
    throw Exception("out");
  } catch (const Exception&) {
  }
  EXPECT_FALSE(Parent.AlignDisabled());
  EXPECT_EQ(Top.GetWidth(), 80);
  Parent.EnableAlign();  // one too many does no harm
  Parent.SetWidth(90);
  EXPECT_EQ(Top.GetWidth(), 90);
}

TEST(AlignEngine, BevelsFrameTheClientAreaAndPanelBevelsNarrowAlignedChildren) {
  TPanel Panel;
  Panel.SetBounds(0, 0, 100, 50);
  Panel.SetBevelKind(bkTile);
  Panel.SetBevelEdges({beLeft, beTop, beRight});
  EXPECT_EQ(Panel.GetClientWidth(), 96);   // an inner and an outer line on each side
  EXPECT_EQ(Panel.GetClientHeight(), 48);  // no bottom edge
  Panel.SetClientHeight(60);
  EXPECT_EQ(Panel.GetHeight(), 62);

  TPanel Child;
  Child.SetParent(&Panel);
  Child.SetAlign(alClient);
  EXPECT_EQ(RectText(&Child), "(1,1,94,58)");  // inside the raised outer bevel
  Panel.SetBevelOuter(bvNone);
  EXPECT_EQ(RectText(&Child), "(0,0,96,60)");
  Panel.SetBorderWidth(2);
  EXPECT_EQ(RectText(&Child), "(2,2,92,56)");
}

TEST(AlignEngine, TabOrderFromTheResourceAndFocusThatSkipsWhatCannotTakeIt) {
  auto Form = TTestForm::FromText(
      "object F: TTestForm\n"
      "  object a: TEdit\n    TabOrder = 2\n  end\n"
      "  object b: TEdit\n    TabOrder = 0\n  end\n"
      "  object p: TPanel\n    TabOrder = 1\n"
      "    object c: TEdit\n    end\n"
      "    object d: TEdit\n      Enabled = False\n    end\n"
      "  end\n"
      "  object e: TEdit\n    Visible = False\n  end\n"
      "end\n");
  auto Name = [](TWinControl* C) { return C ? C->GetName() : String("(none)"); };
  auto* A = Form->FieldComponent<TEdit>("a");
  EXPECT_EQ(A->GetTabOrder(), 2);
  Form->Show();
  EXPECT_EQ(Name(Form->GetActiveControl()), "b");  // the first tab stop
  String Order;
  for (int I = 0; I < 4; ++I) {
    Form->PressKey(vkTab);
    Order += Name(Form->GetActiveControl()) + " ";
  }
  EXPECT_EQ(Order, "c a b c ");  // the panel is no stop; d and e cannot take the focus
  A->SetTabOrder(0);
  EXPECT_EQ(Name(Form->FindNextControl(nullptr, true)), "a");
  EXPECT_THROW(Form->FieldComponent<TEdit>("d")->SetFocus(), EInvalidOperation);
  // A control that goes away takes the focus with it.
  delete Form->FieldComponent<TEdit>("c");
  EXPECT_EQ(Form->GetActiveControl(), nullptr);
}
