// The text form of form resources: values of every kind, and errors that name
// the line they are on.
#include <gtest/gtest.h>

#include "System.Classes.DfmParser.h"

namespace {

TDfmValue ValueOf(const String& Text) {
  auto Root = ParseDfm("object X: TX\n  P = " + Text + "\nend\n", "T");
  EXPECT_EQ(Root->Properties.size(), 1u);
  return Root->Properties.at(0).Value;
}

}  // namespace

TEST(DfmParser, ReadsTheTreeWithNamesClassesAndLines) {
  auto Root = ParseDfm(
      "object Form1: TForm1\n"
      "  Font.Height = -11\n"
      "  object pnl: TPanel\n"
      "    Align = alTop\n"
      "    object lbl: TLabel\n"
      "    end\n"
      "  end\n"
      "  OBJECT TImageList\n"
      "  END\n"
      "end\n",
      "FORM1");
  EXPECT_EQ(Root->Name, "Form1");
  EXPECT_EQ(Root->ClassName, "TForm1");
  ASSERT_EQ(Root->Properties.size(), 1u);
  EXPECT_EQ(Root->Properties[0].Name, "Font.Height");
  EXPECT_EQ(Root->Properties[0].Value.Integer, -11);
  ASSERT_EQ(Root->Children.size(), 2u);
  const TDfmObject& Panel = *Root->Children[0];
  EXPECT_EQ(Panel.Name, "pnl");
  // Lines count from 1 at the root's header, and an object's line is the one its own header is on.
  EXPECT_EQ(Panel.Line, 3);
  EXPECT_EQ(Panel.Properties.at(0).Line, 4);
  ASSERT_EQ(Panel.Children.size(), 1u);
  EXPECT_EQ(Panel.Children[0]->ClassName, "TLabel");
  EXPECT_EQ(Root->Children[1]->Name, "");  // an object may go without a name
  EXPECT_EQ(Root->Children[1]->ClassName, "TImageList");
}

// Codes after # are UTF-16 units and the result is UTF-8. #233 is 0xE9 and becomes C3 A9.
// #55357#56832 is 0xD83D 0xDE00, which together give 0x1F600 and the four bytes F0 9F 98 80, so
// neighbouring codes have to be paired before they are converted.
TEST(DfmParser, StringsJoinQuotedPiecesCodesAndContinuations) {
  struct {
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"'Default path:'", "Default path:"},
      {"''", ""},
      {"'It''s'", "It's"},
      {"'a'#13#10'b'", "a\r\nb"},
      {"#36'(PROJECTDIR)'", "$(PROJECTDIR)"},
      {"'one ' +\n    'two'", "one two"},
      {"'' + 'x'", "x"},
      {"#233't'#233", "\xC3\xA9t\xC3\xA9"},          // été from UTF-16 codes
      {"#55357#56832", "\xF0\x9F\x98\x80"},          // a surrogate pair is one character
      {"#55357'x'", "\xEF\xBF\xBDx"},                // a lone half is replaced
      {"'\xC3\xA9t\xC3\xA9'", "\xC3\xA9t\xC3\xA9"},  // UTF-8 text as it stands
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    TDfmValue V = ValueOf(C.Text);
    EXPECT_EQ(V.Kind, TDfmValue::vkString);
    EXPECT_EQ(V.Text, C.Expected);
  }
}

TEST(DfmParser, NumbersIdentifiersSetsListsAndBinary) {
  EXPECT_EQ(ValueOf("462").Integer, 462);
  EXPECT_EQ(ValueOf("-11").Integer, -11);
  EXPECT_EQ(ValueOf("$00FF00").Integer, 0xFF00);
  EXPECT_EQ(ValueOf("1.5").Kind, TDfmValue::vkFloat);
  EXPECT_DOUBLE_EQ(ValueOf("-1.5E2").Float, -150.0);

  TDfmValue Ident = ValueOf("poScreenCenter");
  EXPECT_EQ(Ident.Kind, TDfmValue::vkIdent);
  EXPECT_EQ(Ident.Text, "poScreenCenter");
  EXPECT_EQ(ValueOf("Form1.btnImages").Text, "Form1.btnImages");

  EXPECT_EQ(ValueOf("[beLeft, beTop,beRight]").Items,
            (std::vector<String>{"beLeft", "beTop", "beRight"}));
  EXPECT_TRUE(ValueOf("[]").Items.empty());

  // Items of a list are parted by white space alone, and the empty string counts as one, so three
  // values come back.
  TDfmValue List = ValueOf("(\n    'a'\n    ''\n    'c')");
  ASSERT_EQ(List.Values.size(), 3u);
  EXPECT_EQ(List.Values[1].Text, "");

  // Blanks and line breaks between the digits are skipped and either case is read: 00 FF 10, then
  // AB from the next line.
  TDfmValue Binary = ValueOf("{\n    00FF10\n    aB}");
  EXPECT_EQ(Binary.Bytes, (std::vector<uint8_t>{0x00, 0xFF, 0x10, 0xAB}));
}

TEST(DfmParser, ErrorsNameTheSourceAndTheLine) {
  struct {
    const char* Text;
    const char* Message;
  } Cases[] = {
      {"object X: TX\n  Left = =\nend\n", "T(2): Invalid property value"},
      {"object X: TX\n  Left =\n  Top = 1\nend\n", "T(3): Identifier expected"},
      {"object X: TX\n  Caption = 'open\nend\n", "T(2): Invalid string constant"},
      {"object X: TX\n  Left 1\nend\n", "T(2): '=' expected"},
      {"object X: TX\n  Left = 1\n", "T(3): 'end' expected"},
      {"object X: TX\n  Bitmap = {0A1}\nend\n", "T(2): Invalid binary value"},
      {"object X: TX\n  Bitmap = {0G}\nend\n", "T(2): Invalid binary value"},
      {"object X: TX\n  Anchors = [akLeft 3]\nend\n", "T(2): ']' expected"},
      {"object X: TX\n  Anchors = [akLeft, 3]\nend\n", "T(2): Identifier expected"},
      {"object X: TX\n  Caption = 'a' +\n  Left = 1\nend\n", "T(3): String expected"},
      {"object X: TX\n  Left = 12px\nend\n", "T(2): Invalid property value"},
      {"object X: TX\n  Left = 99999999999999999999\nend\n", "T(2): Number too large"},
      {"object X: TX\n  Caption = #70000\nend\n", "T(2): Invalid character code"},
      {"object X: TX\n  object Y: TY\n  end\n  Left = 1\nend\n", "T(4): 'end' expected"},
      {"thing X: TX\nend\n", "T(1): 'object' expected"},
      {"object X: TX\nend\nobject Y: TY\nend\n", "T(3): End of text expected after the last 'end'"},
      {"", "T(1): 'object' expected"},
  };
  // None of these brackets is closed. A parser that recursed this far could run out of stack, so
  // the depth limit has to answer first.
  String Deep = "object X: TX\n  P = ";
  for (int I = 0; I < 100000; ++I) Deep += "(";
  String DeepObjects;
  for (int I = 0; I < 100; ++I) DeepObjects += "object X: TX\n";
  for (int I = 0; I < 100; ++I) DeepObjects += "end\n";
  // The last case is -(2^64 - 1): the digits fit in 64 bits, but the negative is below what a
  // signed 64-bit number can hold.
  const struct {
    String Text;
    const char* Message;
  } Runaway[] = {
      {Deep, "T(2): Objects or lists nested too deep"},
      {DeepObjects, "T(65): Objects or lists nested too deep"},
      {"object X: TX\n  Color = -$FFFFFFFFFFFFFFFF\nend\n", "T(2): Number too large"},
  };
  for (const auto& C : Runaway) {
    try {
      ParseDfm(C.Text, "T");
      ADD_FAILURE() << "parsed";
    } catch (const EParserError& E) {
      EXPECT_EQ(E.GetMessage(), C.Message);
    }
  }
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    try {
      ParseDfm(C.Text, "T");
      ADD_FAILURE() << "parsed";
    } catch (const EParserError& E) {
      EXPECT_EQ(E.GetMessage(), C.Message);
    }
  }
}
