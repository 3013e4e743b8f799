// The options dialog as the package ships it: built from the module's own
// form resource, laid out, shown and read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PackageVelmoran.Form.h"
#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"
#include "TestFiles.h"
#include "TestForm.h"

namespace {

// The rectangle as "left,top,width,height", measured from the parent, so that one comparison
// covers all four numbers and a failure prints both rectangles whole. The top panel gives
// "0,0,538,41".
String Bounds(const TControl* C) {
  return IntToStr(C->GetLeft()) + "," + IntToStr(C->GetTop()) + "," + IntToStr(C->GetWidth()) +
         "," + IntToStr(C->GetHeight());
}

std::vector<String> Lines(const TStrings* List) { return List->ToVector(); }

TStringList ListOf(std::initializer_list<String> Items) { return TStringList(Items); }

// Shows the dialog with Steps as the user and gives the modal result.
int ShowWith(TFormPackageVelmoran& Form, std::function<void(TFormPackageVelmoran&)> Steps) {
  // The driver captures Form and Steps by reference and runs inside ShowModal. Scope is declared
  // after Driver and is therefore destroyed first, while the driver it points to still exists.
  // Steps has to end the dialog itself, by Close, a button or a key.
  TModalDriverFunc Driver([&](TCustomForm&) { Steps(Form); });
  TModalDriverScope Scope(&Driver);
  return Form.ShowModal();
}

String ShippedLayout() {
  std::vector<uint8_t> Data;
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns nothing. A missing
  // resource is recorded as a failure and the function still returns whatever Data holds.
  EXPECT_TRUE(FindResourceData(HInstance(), RT_RCDATA, "TFORMPACKAGEVELMORAN", Data));
  return String(Data.begin(), Data.end());
}

}  // namespace

TEST(OptionsDialog, TheModuleShipsTheLayoutFileAsItsFormResource) {
  EXPECT_EQ(ShippedLayout(), ReadHostFile(VELMORAN_SOURCE_DIR "/forms/PackageVelmoran.Form.dfm"));
}

TEST(OptionsDialog, ComponentsAndTheirSettings) {
  TFormPackageVelmoran Form(nullptr);
  String Order;
  // A blank follows each name, the last one too, which is why the expected text ends in one.
  for (int I = 0; I < Form.GetComponentCount(); ++I) Order += Form.GetComponent(I)->GetName() + " ";
  EXPECT_EQ(Order,
            "pnlTop lblDefaultPath edtDefaultPath pnlBottom btnCancel btnOK pnlRequired "
            "lblRequired memRequired pnlForbidden lblForbidden memForbidden btnImages ");

  EXPECT_EQ(Form.GetName(), "FormPackageVelmoran");
  EXPECT_EQ(Form.GetCaption(), "Package Velmoran");
  EXPECT_EQ(Form.GetClientWidth(), 538);
  EXPECT_EQ(Form.GetClientHeight(), 462);
  EXPECT_EQ(Form.GetColor(), clBtnFace);
  EXPECT_EQ(Form.GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(Form.GetFont()->GetHeight(), -11);
  // Follows from the height: 11 pixels at 96 per inch are 11 * 72 / 96 = 8.25 points, rounded to
  // 8. The minus sign marks a height without the internal leading.
  EXPECT_EQ(Form.GetFont()->GetSize(), 8);
  EXPECT_EQ(Form.GetPosition(), poScreenCenter);
  EXPECT_EQ(Form.GetBorderStyle(), bsSizeable);
  EXPECT_FALSE(Form.GetVisible());
  // The icon in the size the form asked for: the system's, as it had none.
  ASSERT_FALSE(Form.GetIcon()->Empty());
  EXPECT_EQ(Form.GetIcon()->GetWidth(), 32);

  for (TPanel* P : {Form.pnlTop, Form.pnlBottom, Form.pnlRequired, Form.pnlForbidden}) {
    SCOPED_TRACE(P->GetName());
    EXPECT_EQ(P->GetBevelKind(), bkTile);
    EXPECT_EQ(P->GetBevelOuter(), bvNone);
    EXPECT_FALSE(P->GetShowCaption());
    // The panels are stacked, and the top edge of the panel below already draws the line between
    // two neighbours. Only the lowest one, pnlBottom, needs a bottom edge of its own.
    const bool Bottom = P == Form.pnlBottom;
    EXPECT_EQ(P->GetBevelEdges().Contains(beBottom), Bottom);
    EXPECT_TRUE(P->GetBevelEdges().Contains(beLeft) && P->GetBevelEdges().Contains(beTop) &&
                P->GetBevelEdges().Contains(beRight));
  }
  EXPECT_EQ(Form.lblDefaultPath->GetCaption(), "Default path:");
  EXPECT_EQ(Form.lblRequired->GetCaption(), "Required");
  EXPECT_EQ(Form.lblForbidden->GetCaption(), "Forbidden");
  EXPECT_EQ(Form.edtDefaultPath->GetTextHint(), "$(PROJECTDIR)");
  EXPECT_EQ(Form.edtDefaultPath->GetText(), "");
  for (TMemo* M : {Form.memRequired, Form.memForbidden}) {
    EXPECT_TRUE(M->GetWantReturns());
    EXPECT_TRUE(M->GetWordWrap());
    EXPECT_EQ(M->GetScrollBars(), ssNone);
    EXPECT_EQ(M->GetLines()->GetCount(), 0);
  }

  // Three consecutive images belong to a button: OK has 0 to 2 and Cancel 3 to 5. The image test
  // below relies on the same numbering.
  struct {
    TButton* Button;
    const char* Caption;
    bool Default, Cancel;
    int Result, Normal, Hot, Disabled;
  } Buttons[] = {
      {Form.btnOK, "OK", true, false, mrOk, 0, 1, 2},
      {Form.btnCancel, "Cancel", false, true, mrCancel, 3, 4, 5},
  };
  for (const auto& B : Buttons) {
    SCOPED_TRACE(B.Caption);
    EXPECT_EQ(B.Button->GetCaption(), B.Caption);
    EXPECT_EQ(B.Button->GetDefault(), B.Default);
    EXPECT_EQ(B.Button->GetCancel(), B.Cancel);
    EXPECT_EQ(B.Button->GetModalResult(), B.Result);
    EXPECT_EQ(B.Button->GetImages(), Form.btnImages);
    EXPECT_EQ(B.Button->GetImageIndex(), B.Normal);
    EXPECT_EQ(B.Button->GetHotImageIndex(), B.Hot);
    EXPECT_EQ(B.Button->GetDisabledImageIndex(), B.Disabled);
    EXPECT_EQ(B.Button->GetImageMargins().Left, 4);
  }
}

TEST(OptionsDialog, ButtonImagesAreSixSixteenPixelImagesWithAlpha) {
  TFormPackageVelmoran Form(nullptr);
  TImageList* List = Form.btnImages;
  EXPECT_EQ(List->GetColorDepth(), cd32Bit);
  ASSERT_EQ(List->GetCount(), 6);
  // Colour sums weighted by alpha, so that clear pixels add nothing whatever colour they carry. A
  // pixel 0x80FF0000 adds 255 * 128 = 32640 to R and nothing to G and B.
  struct TTint {
    long long R = 0, G = 0, B = 0;
  };
  std::vector<TTint> Tints;
  for (int I = 0; I < 6; ++I) {
    SCOPED_TRACE(I);
    const TPixelImage& Image = List->GetImage(I);
    ASSERT_EQ(Image.Width, 16);
    ASSERT_EQ(Image.Height, 16);
    int Clear = 0, Opaque = 0;
    TTint Tint;
    for (uint32_t P : Image.Pixels) {
      const uint32_t Alpha = P >> 24;
      if (Alpha == 0) ++Clear;
      if (Alpha == 255) ++Opaque;
      Tint.R += ((P >> 16) & 0xFF) * Alpha;
      Tint.G += ((P >> 8) & 0xFF) * Alpha;
      Tint.B += (P & 0xFF) * Alpha;
    }
    // An image has 16 * 16 = 256 pixels, so more than a quarter must be fully clear.
    // Half-transparent edge pixels count neither here nor as opaque.
    EXPECT_GT(Clear, 64);  // a mark on a see-through ground
    EXPECT_GT(Opaque, 10);
    Tints.push_back(Tint);
  }
  // The sums are not divided by the covered area, so comparing two images tells darker from
  // lighter only when both draw the same mark.
  auto Brightness = [](const TTint& T) { return T.R + T.G + T.B; };
  EXPECT_GT(Tints[0].B, 2 * Tints[0].R);  // OK: blue, hot darker blue, disabled grey
  EXPECT_GT(Tints[1].B, 2 * Tints[1].R);
  EXPECT_LT(Brightness(Tints[1]), Brightness(Tints[0]));  // the same mark, darker
  EXPECT_GT(Tints[3].R, 2 * Tints[3].B);  // Cancel: red, hot darker red, disabled grey
  EXPECT_GT(Tints[4].R, 2 * Tints[4].B);
  EXPECT_LT(Brightness(Tints[4]), Brightness(Tints[3]));
  for (int Grey : {2, 5}) {
    SCOPED_TRACE(Grey);
    // Taking the ratio cancels the alpha weighting, so the test works for pale and dark greys
    // alike. Sums of 105 and 100 give 1.05 and pass; 120 and 100 give 1.2 and fail.
    EXPECT_NEAR(static_cast<double>(Tints[Grey].R) / Tints[Grey].B, 1.0, 0.1);
    EXPECT_NEAR(static_cast<double>(Tints[Grey].G) / Tints[Grey].B, 1.0, 0.1);
  }
}

TEST(OptionsDialog, LayoutAtTheDesignedSizeAndAfterResizing) {
  TFormPackageVelmoran Form(nullptr);
  // Resizing adds 800 - 538 = 262 to the width and 600 - 462 = 138 to the height. The path box
  // widens from 458 to 720, while the buttons keep their width and move right, 429 to 691 and 325
  // to 587. pnlForbidden takes the whole extra height, 203 to 341, and its memo grows with it, 176
  // to 314; pnlTop, pnlRequired and pnlBottom keep their heights.
  struct {
    TControl* Control;
    const char* Designed;
    const char* Resized;  // client 800 by 600, after a show
  } Cases[] = {
      {Form.pnlTop, "0,0,538,41", "0,0,800,41"},
      {Form.lblDefaultPath, "3,13,64,13", "3,13,64,13"},
      {Form.edtDefaultPath, "73,10,458,21", "73,10,720,21"},
      {Form.pnlBottom, "0,421,538,41", "0,559,800,41"},
      {Form.btnCancel, "429,4,102,28", "691,4,102,28"},
      {Form.btnOK, "325,4,98,28", "587,4,98,28"},
      {Form.pnlRequired, "0,41,538,177", "0,41,800,177"},
      {Form.lblRequired, "3,3,528,13", "3,3,790,13"},
      {Form.memRequired, "3,22,528,150", "3,22,790,150"},
      {Form.pnlForbidden, "0,218,538,203", "0,218,800,341"},
      {Form.lblForbidden, "3,3,528,13", "3,3,790,13"},
      {Form.memForbidden, "3,22,528,176", "3,22,790,314"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Bounds(C.Control), C.Designed) << C.Control->GetName();

  EXPECT_EQ(ShowWith(Form, [](TFormPackageVelmoran& F) { F.Close(); }), mrCancel);
  // The show anchored the path box and the buttons without moving anything.
  EXPECT_FALSE(Form.AlignDisabled());
  for (const auto& C : Cases) EXPECT_EQ(Bounds(C.Control), C.Designed) << C.Control->GetName();

  Form.SetClientWidth(800);
  Form.SetClientHeight(600);
  for (const auto& C : Cases) EXPECT_EQ(Bounds(C.Control), C.Resized) << C.Control->GetName();
  Form.SetClientWidth(538);
  Form.SetClientHeight(462);
  for (const auto& C : Cases) EXPECT_EQ(Bounds(C.Control), C.Designed) << C.Control->GetName();
}

TEST(OptionsDialog, TabOrderRunsThroughTheBoxesAndButtons) {
  TFormPackageVelmoran Form(nullptr);
  // Five tabs from the first control give six names, and the last equals the first because the
  // order wraps round. It follows the component order, not the screen from top to bottom: the
  // buttons come before the list boxes.
  ShowWith(Form, [](TFormPackageVelmoran& F) {
    String Order = F.GetActiveControl()->GetName();
    for (int I = 0; I < 5; ++I) {
      F.PressKey(vkTab);
      Order += " " + F.GetActiveControl()->GetName();
    }
    EXPECT_EQ(Order, "edtDefaultPath btnCancel btnOK memRequired memForbidden edtDefaultPath");
    F.Close();
  });
}

TEST(OptionsDialog, WhatIsTypedComesBackAsTyped) {
  TFormPackageVelmoran Form(nullptr);
  Form.SetDefaultPath("");
  const String Long(400, 'x');
  // Enter does two jobs here. The list boxes keep it as a line break, while from the path box it
  // reaches btnOK, the default button, whose mrOk ends the show. The path box therefore has to
  // come last.
  int Result = ShowWith(Form, [&](TFormPackageVelmoran& F) {
    F.memRequired->SetFocus();
    F.TypeText("  dclA  ");  // blanks kept
    F.PressKey(vkReturn);    // a new line, the dialog stays up
    F.PressKey(vkReturn);    // a blank line
    F.TypeText("dclB");
    EXPECT_EQ(F.GetModalResult(), mrNone);
    F.memForbidden->SetFocus();
    F.TypeText(Long);  // wraps on the screen, one line all the same
    F.edtDefaultPath->SetFocus();
    F.PressKey(vkReturn);  // Enter in the path box confirms
  });
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(Form.GetDefaultPath(), "");  // the hint is not the text
  EXPECT_EQ(Lines(Form.GetListRequired()), (std::vector<String>{"  dclA  ", "", "dclB"}));
  EXPECT_EQ(Lines(Form.GetListForbidden()), (std::vector<String>{Long}));
}

TEST(OptionsDialog, PropertiesAreTheBoxesThemselves) {
  TFormPackageVelmoran Form(nullptr);
  Form.SetDefaultPath(" $(PROJECTDIR)\\bpl ");
  EXPECT_EQ(Form.edtDefaultPath->GetText(), " $(PROJECTDIR)\\bpl ");
  EXPECT_EQ(Form.GetDefaultPath(), " $(PROJECTDIR)\\bpl ");
  TStringList Required = ListOf({"a", "", " b"});
  Form.SetListRequired(&Required);
  Required.Add("later");  // a copy went in
  EXPECT_EQ(Lines(Form.memRequired->GetLines()), (std::vector<String>{"a", "", " b"}));
  // Compares the two pointers, not their contents: the getter hands out the memo's own list, so
  // later typing shows in it and the caller must not free it.
  EXPECT_EQ(Form.GetListRequired(), Form.memRequired->GetLines());  // the live view
  Form.memRequired->TypeText("c");  // on the line after the last one
  EXPECT_EQ(Lines(Form.GetListRequired()), (std::vector<String>{"a", "", " b", "c"}));
  Form.SetListForbidden(nullptr);
  EXPECT_EQ(Form.GetListForbidden()->GetCount(), 0);
  TStringList Forbidden = ListOf({"x*"});
  Form.SetListForbidden(&Forbidden);
  EXPECT_EQ(Lines(Form.memForbidden->GetLines()), (std::vector<String>{"x*"}));
}

TEST(OptionsDialog, CancelEscAndTheCloseBoxCancelAndTheNextShowShowsWhatWasSet) {
  struct {
    const char* What;
    std::function<void(TFormPackageVelmoran&)> End;
  } Ways[] = {
      {"Cancel", [](TFormPackageVelmoran& F) { F.btnCancel->Click(); }},
      {"Esc in a list box", [](TFormPackageVelmoran& F) { F.PressKey(vkEscape); }},
      {"close box", [](TFormPackageVelmoran& F) { F.Close(); }},
  };
  TFormPackageVelmoran Form(nullptr);
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.What);
    TStringList Required = ListOf({"dclKept"});
    Form.SetDefaultPath("C:\\Kept");
    Form.SetListRequired(&Required);
    int Result = ShowWith(Form, [&](TFormPackageVelmoran& F) {
      F.edtDefaultPath->SetFocus();
      F.TypeText("\\typed");
      F.memRequired->SetFocus();
      F.PressKey(vkReturn);
      F.TypeText("dclTyped");
      // End runs with the focus in memRequired, so Esc is pressed in a list box and has to reach
      // btnCancel, the button with Cancel set.
      Way.End(F);
    });
    EXPECT_EQ(Result, mrCancel);
    // As the menu command does: the values are set again before the next show.
    Form.SetDefaultPath("C:\\Kept");
    Form.SetListRequired(&Required);
    ShowWith(Form, [](TFormPackageVelmoran& F) {
      EXPECT_EQ(F.edtDefaultPath->GetText(), "C:\\Kept");
      EXPECT_EQ(Lines(F.memRequired->GetLines()), (std::vector<String>{"dclKept"}));
      F.Close();
    });
  }
}

TEST(OptionsDialog, AFaultInTheShippedLayoutIsReportedWithItsLine) {
  String Text = ShippedLayout();
  // The class named in the text must match the form that reads it below. Flags of 0 replace the
  // first match only.
  Text = StringReplace(Text, "TFormPackageVelmoran", "TTestForm", 0);
  // The first client alignment in the text, misspelt.
  std::vector<String> TextLines = SplitString(Text, '\n');
  size_t Line = 0;
  while (Line < TextLines.size() && TextLines[Line].find("Align = alClient") == String::npos)
    ++Line;
  ASSERT_LT(Line, TextLines.size());
  TextLines[Line] = StringReplace(TextLines[Line], "alClient", "alClients", 0);
  String Broken;
  // The separator goes before every line but the first, so the rejoined text has the same line
  // breaks as before and Line still points to the misspelt one.
  for (size_t I = 0; I < TextLines.size(); ++I) Broken += (I ? "\n" : "") + TextLines[I];

  TTestForm Form;
  Form.RegisterMethod("FormCreate", [](TObject*) {});
  Form.RegisterMethod("FormShow", [](TObject*) {});
  try {
    Form.ReadFormText(Broken, "TFORMPACKAGEVELMORAN", "TTestForm");
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    // Line counts from 0 and the message from 1, so index 41 is reported as "(42)".
    EXPECT_EQ(E.GetMessage(), "TFORMPACKAGEVELMORAN(" + IntToStr(static_cast<long long>(Line) + 1) +
                                  "): Invalid property value alClients");
  }
}
