/*
 * Drives a modal form from lines of text instead of a window. Run reads a line at a time until the
 * form has a modal result; Perform splits the line into words, and the command table picks a
 * handler that acts on the model by focusing, typing, pressing keys or clicking. Handlers reach
 * the form through FForm, so Perform sets it before any of them runs. Boxes are found by walking
 * the control tree in order, with the last label seen carried along to name the next box. What
 * handlers throw as Exception becomes a message for the error sink, and the dialog stays open for
 * another line.
 */
#include "DialogLines.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"
#include "Tokenizer.h"
#include "Vcl.StdCtrls.h"

namespace {

String Quoted(const String& S) { return "\"" + S + "\""; }

template <typename T>
void Collect(const TControl* Control, std::vector<T*>& Found) {
  // The const_cast lets callers holding a const form get controls they can act on, such as the
  // button Click presses.
  if (auto* Match = dynamic_cast<T*>(const_cast<TControl*>(Control))) Found.push_back(Match);
  if (auto* Win = dynamic_cast<const TWinControl*>(Control))
    for (int I = 0; I < Win->GetControlCount(); ++I) Collect(Win->GetControl(I), Found);
}

// A box with the caption of the label before it, as the window shows it.
struct TBox {
  TWinControl* Control;
  // Empty when no label came since the previous box.
  String Caption;
};

String LabelCaption(const TLabel& Label) {
  String Caption = Label.GetCaption();
  // Drops one closing colon, so "Default path:" can be matched and shown as "Default path".
  if (!Caption.empty() && Caption.back() == ':') Caption.pop_back();
  return Caption;
}

// Label is shared by the whole walk, so a label directly before a panel names the first box inside
// it. A box uses the label up: of two boxes after one label, the second gets no caption.
void CollectBoxes(const TControl* Control, String& Label, std::vector<TBox>& Found) {
  auto* Win = dynamic_cast<TWinControl*>(const_cast<TControl*>(Control));
  if (auto* L = dynamic_cast<const TLabel*>(Control)) {
    Label = LabelCaption(*L);
  } else if (dynamic_cast<const TEdit*>(Control) || dynamic_cast<const TMemo*>(Control)) {
    Found.push_back({Win, Label});
    Label.clear();
  } else if (Win) {
    for (int I = 0; I < Win->GetControlCount(); ++I) CollectBoxes(Win->GetControl(I), Label, Found);
  }
}

std::vector<TBox> Boxes(const TCustomForm& Form) {
  std::vector<TBox> All;
  String Label;
  for (int I = 0; I < Form.GetControlCount(); ++I) CollectBoxes(Form.GetControl(I), Label, All);
  return All;
}

// The name a user knows a box under: edtDefaultPath is "DefaultPath",
// memRequired "Required".
String BoxName(const TWinControl& Box) {
  const String& N = Box.GetName();
  // The size test keeps a control named just "edt" from ending up with an empty name.
  for (const char* Prefix : {"edt", "mem"})
    if (N.size() > 3 && StartsText(Prefix, N)) return N.substr(3);
  return N;
}

String WithoutBlanks(String S) {
  std::erase(S, ' ');
  return S;
}

// A box by its user's name, by the caption the window shows beside it
// ("Default path", blanks or none), or by its full name.
TWinControl* FindBox(const TCustomForm& Form, const String& Name) {
  // The first box in control order that fits by any of the three names wins. Blanks are dropped on
  // both sides of the caption test, so DefaultPath finds "Default path". The test for an empty
  // caption matters: without it a blank name would match any box that has no label.
  for (const TBox& Box : Boxes(Form))
    if (SameText(BoxName(*Box.Control), Name) || SameText(Box.Control->GetName(), Name) ||
        (!Box.Caption.empty() && SameText(WithoutBlanks(Box.Caption), WithoutBlanks(Name))))
      return Box.Control;
  return nullptr;
}

// The button a user means by "ok" or "cancel".
TButton* FindButton(const TCustomForm& Form, TModalResult Result) {
  std::vector<TButton*> Buttons;
  Collect(&Form, Buttons);
  // A button with the wanted modal result wins over the default or cancel button, wherever it
  // stands, hence two passes. The second pass takes any Result but mrOk to mean cancel.
  for (TButton* B : Buttons)
    if (B->GetModalResult() == Result) return B;
  for (TButton* B : Buttons)
    if (Result == mrOk ? B->GetDefault() : B->GetCancel()) return B;
  return nullptr;
}

String Marker(const TWinControl* C) { return C->Focused() ? "  (focused)" : ""; }

// A button's text with where the window shows it, so that the buttons are
// listed as a person reads the window: top to bottom, left to right.
struct TButtonText {
  int Top;
  int Left;
  String Text;
};

void ScreenOrigin(const TControl* Control, int& Left, int& Top) {
  Left = Top = 0;
  // Stops at the form, so positions are relative to it and buttons in different panels can be
  // compared: Left 10 in a panel at Left 200 gives 210.
  for (const TControl* C = Control; C && !dynamic_cast<const TCustomForm*>(C); C = C->GetParent()) {
    Left += C->GetLeft();
    Top += C->GetTop();
  }
}

String EditLine(const TEdit& E, const String& Heading) {
  String Line = Heading + ": " + Quoted(E.GetText());
  if (E.GetText().empty() && !E.GetTextHint().empty())
    Line += "  (hint " + Quoted(E.GetTextHint()) + ")";
  return Line + Marker(&E);
}

void AddMemoLines(const TMemo& M, const String& Heading, std::vector<String>& Lines) {
  const std::vector<String> Entries = M.GetLines()->ToVector();
  Lines.push_back(Heading + ": " +
                  (Entries.empty() ? String("no lines")
                                   : IntToStr(static_cast<long long>(Entries.size())) +
                                         (Entries.size() == 1 ? " line" : " lines")) +
                  Marker(&M));
  for (const String& Entry : Entries) Lines.push_back("    " + Quoted(Entry));
}

TButtonText ButtonText(const TButton& B) {
  String Text = "[" + B.GetCaption() + "]";
  if (B.GetDefault()) Text += " (Enter)";
  if (B.GetCancel()) Text += " (Esc)";
  if (!B.GetEnabled()) Text += " (disabled)";
  if (B.Focused()) Text += " (focused)";
  TButtonText Button{0, 0, Text};
  ScreenOrigin(&B, Button.Left, Button.Top);
  return Button;
}

// Fills Lines in control order but sets buttons aside, because Describe sorts them by position.
// Label works as in CollectBoxes, except that a hidden control is passed over first, so a hidden
// label names nothing. Edits and memos are window controls too, so the general branch that
// descends into children must come last.
void DescribeControl(const TControl* Control, String& Label, std::vector<String>& Lines,
                     std::vector<TButtonText>& Buttons) {
  if (!Control->GetVisible()) return;
  if (auto* L = dynamic_cast<const TLabel*>(Control)) {
    Label = LabelCaption(*L);
    return;
  }
  // Without a label the control's full name is the heading, prefix included.
  const String Heading = "  " + (Label.empty() ? Control->GetName() : Label);
  if (auto* E = dynamic_cast<const TEdit*>(Control)) {
    Lines.push_back(EditLine(*E, Heading));
    Label.clear();
  } else if (auto* M = dynamic_cast<const TMemo*>(Control)) {
    AddMemoLines(*M, Heading, Lines);
    Label.clear();
  } else if (auto* B = dynamic_cast<const TButton*>(Control)) {
    Buttons.push_back(ButtonText(*B));
  } else if (auto* W = dynamic_cast<const TWinControl*>(Control)) {
    for (int I = 0; I < W->GetControlCount(); ++I)
      DescribeControl(W->GetControl(I), Label, Lines, Buttons);
  }
}

}  // namespace

// The handlers registered here capture this, so the command table must not be used after this
// object is gone.
TDialogLines::TDialogLines(TLineSource NextLine, TSink Output, TSink Errors)
    : FNextLine(std::move(NextLine)), FOutput(std::move(Output)), FErrors(std::move(Errors)) {
  AddOwnCommands();
}

TDialogLines::~TDialogLines() = default;

void TDialogLines::AddOwnCommands() {
  using K = TArgumentKind;
  auto Add = [this](String Name, String Arguments, String Help, int Min, int Max,
                    std::vector<K> Kinds, std::function<void(const TArguments&)> Handler) {
    FCommands.Add({std::move(Name), std::move(Arguments), std::move(Help), Min, Max,
                   std::move(Kinds), std::move(Handler)});
  };
  Add("show", "", "print the dialog and what its boxes hold", 0, 0, {},
      [this](const TArguments&) { Print(Describe(Form())); });
  // Only BOX is required: "set Required" alone empties the box. FocusBox runs first, so an unknown
  // or unfocusable box raises before any text changes.
  Add("set", "BOX TEXT",
      "replace what a box holds; in a list box '|' separates the lines (set Required a|b)", 1,
      kRestOfLine, {K::Box, K::Text}, [this](const TArguments& A) {
        TWinControl& Box = FocusBox(A[0]);
        const String Text = JoinWords(A, 1);
        if (auto* Memo = dynamic_cast<TMemo*>(&Box)) {
          TStringList Lines;
          // An empty text must leave the list with no lines, not with one empty line, whatever
          // SplitString returns for it.
          if (!Text.empty())
            for (const String& Piece : SplitString(Text, '|')) Lines.Add(Piece);
          Memo->GetLines()->Assign(Lines);
        } else {
          Box.SetText(Text);
        }
      });
  Add("focus", "BOX", "put the focus into a box", 1, 1, {K::Box},
      [this](const TArguments& A) { FocusBox(A[0]); });
  Add("type", "TEXT", "type into the focused box", 1, kRestOfLine, {}, [this](const TArguments& A) {
    if (!Form().GetActiveControl()) throw ECommandUsageError("No box has the focus.");
    Form().TypeText(JoinWords(A));
  });
  Add("ok", "", "click OK: the dialog closes and its edits take effect", 0, 0, {},
      [this](const TArguments&) { Click(mrOk); });
  Add("cancel", "", "click Cancel: the edits are dropped", 0, 0, {},
      [this](const TArguments&) { Click(mrCancel); });
  // The key goes to the form, which decides by its focus what Enter does; unlike ok, no button is
  // looked up here.
  Add("enter", "", "press Enter: a new line in a list box, else OK", 0, 0, {},
      [this](const TArguments&) { Form().PressKey(vkReturn); });
  Add("esc", "", "press Esc (as Cancel)", 0, 0, {},
      [this](const TArguments&) { Form().PressKey(vkEscape); });
  Add("close", "", "close the dialog window (as Cancel)", 0, 0, {},
      [this](const TArguments&) { Form().Close(); });
  Add("help", "[LINE]", "print this list and the dialog's boxes, or what one line does", 0, 1,
      {K::Command}, [this](const TArguments& A) { ShowHelp(A); });
}

void TDialogLines::AddCommand(TCommandRow Row, TCommand Handler) {
  // Replaces any handler already in Row. The form is asked for when the command runs, not when it
  // is added, so commands can be added before a dialog exists and serve one form after another.
  Row.Handler = [this, Handler = std::move(Handler)](const TArguments& A) { Handler(Form(), A); };
  FCommands.Add(std::move(Row));
}

TCustomForm& TDialogLines::Form() const { return *FForm; }

void TDialogLines::Print(const std::vector<String>& Lines) const {
  for (const String& L : Lines)
    if (FOutput) FOutput(L);
}

TWinControl& TDialogLines::FocusBox(const String& Name) const {
  TWinControl* Box = FindBox(Form(), Name);
  if (!Box) {
    // Suggestions come from the short names only, though FindBox also takes captions and full
    // names.
    const String Near = NearestWord(Name, BoxNames(Form()));
    throw ECommandUsageError("The dialog has no box named " + Quoted(Name) +
                             (Near.empty() ? String(".") : "; did you mean " + Near + "?"));
  }
  if (!Box->CanFocus())
    throw ECommandUsageError("The box " + Quoted(Name) + " cannot take the focus now.");
  Box->SetFocus();
  return *Box;
}

void TDialogLines::Click(TModalResult Result) const {
  TButton* Button = FindButton(Form(), Result);
  if (!Button)
    throw ECommandUsageError("The dialog has no " + String(Result == mrOk ? "OK" : "CANCEL") +
                             " button.");
  if (!Button->CanFocus())
    throw ECommandUsageError("The " + Button->GetCaption() + " button cannot be clicked now.");
  // Clicks the button itself instead of setting a modal result here, so the button's own click
  // handling runs; Run sees the outcome in the form's modal result.
  Button->Click();
}

void TDialogLines::ShowHelp(const TArguments& Arguments) const {
  const TCommandRow* Row = Arguments.empty() ? nullptr : FCommands.Find(Arguments[0]);
  // NotHere throws, so past this point a null Row means that no argument was given and the whole
  // list is wanted.
  if (!Arguments.empty() && !Row) NotHere(Arguments[0]);
  std::vector<String> Lines = Row ? DescribeRow(*Row) : FCommands.HelpLines();
  std::vector<String> Names;
  for (const TBox& Box : Boxes(Form())) {
    const String Name = BoxName(*Box.Control);
    // A caption is added only when it tells more than the name: DefaultPath labelled "Default
    // path" differs by a blank and shows both, while Required labelled "Required" shows once.
    const bool Captioned = !Box.Caption.empty() && !SameText(Box.Caption, Name);
    Names.push_back(Name + (Captioned ? " (\"" + Box.Caption + "\", " : " (") +
                    (dynamic_cast<TMemo*>(Box.Control) ? "a list)" : "a line)"));
  }
  // Boxes are also listed under a single command when its first argument is a box, as for set and
  // focus.
  if (!Row || Row->KindOf(0) == TArgumentKind::Box) {
    String Line = "  The boxes:";
    for (size_t I = 0; I < Names.size(); ++I) Line += (I ? ", " : " ") + Names[I];
    Lines.push_back(Line);
  }
  Print(Lines);
}

void TDialogLines::NotHere(const String& Word) const {
  // Asked first, so a session word gets advice on ending the dialog instead of a spelling
  // suggestion.
  if (FOuter && FOuter->Find(Word))
    throw ECommandUsageError(
        Quoted(Word) + " is a command of the session; the dialog " + Quoted(Form().GetCaption()) +
        " is still up: end it first with ok (keeps the edits) or cancel (drops them).");
  // Check raises the table's own message for an unknown word; the throw below makes sure that
  // callers never continue if it returns.
  FCommands.Check({Word});
  throw ECommandUsageError("Unknown dialog command " + Quoted(Word) + ".");
}

std::vector<String> TDialogLines::BoxNames(const TCustomForm& Form) {
  std::vector<String> Names;
  for (const TBox& Box : Boxes(Form)) Names.push_back(BoxName(*Box.Control));
  return Names;
}

std::vector<String> TDialogLines::BoxLines(const TCustomForm& Form, const String& Name) {
  TWinControl* Box = FindBox(Form, Name);
  if (!Box) throw ECommandUsageError("The dialog has no box named " + Quoted(Name) + ".");
  // A memo gives one entry a line, possibly none; another box gives exactly one entry, even when
  // it is empty.
  if (auto* Memo = dynamic_cast<TMemo*>(Box)) return Memo->GetLines()->ToVector();
  return {Box->GetText()};
}

std::vector<String> TDialogLines::Describe(const TCustomForm& Form) {
  std::vector<String> Lines;
  Lines.push_back("dialog " + Quoted(Form.GetCaption()));
  String Label;
  std::vector<TButtonText> Buttons;
  for (int I = 0; I < Form.GetControlCount(); ++I)
    DescribeControl(Form.GetControl(I), Label, Lines, Buttons);
  std::stable_sort(Buttons.begin(), Buttons.end(), [](const TButtonText& A, const TButtonText& B) {
    // Tops are compared exactly: buttons at Top 200 go by Left, but one at Top 201 follows them
    // all, however far left it is.
    return A.Top != B.Top ? A.Top < B.Top : A.Left < B.Left;
  });
  if (!Buttons.empty()) {
    String Line = " ";
    for (const TButtonText& B : Buttons) Line += " " + B.Text;
    Lines.push_back(Line);
  }
  return Lines;
}

void TDialogLines::Fail(const String& Message) {
  // Set even when there is no error sink, so a failure is still recorded.
  FHadErrors = true;
  if (FErrors) FErrors(Message);
}

void TDialogLines::Run(TCustomForm& Form) {
  while (Form.GetModalResult() == mrNone) {
    // A missing line source counts as ended input. A form that already has a modal result reads no
    // line at all.
    std::optional<String> Line = FNextLine ? FNextLine() : std::nullopt;
    if (!Line) {
      Fail("Input ended while the dialog " + Quoted(Form.GetCaption()) +
           " was up; it is closed as by its close box.");
      Form.Close();
      // Returns whatever Close did: with no input left, a form that stayed open would keep the
      // loop going forever.
      return;
    }
    Perform(Form, *Line);
  }
}

// Gives false when the line failed and its message went to Fail. A blank line does nothing and
// counts as success.
bool TDialogLines::Perform(TCustomForm& Form, const String& Line) {
  FForm = &Form;
  try {
    std::vector<String> Words = TokenizeLine(Line);
    if (Words.empty()) return true;
    // Looked up before Execute, so that an unknown word gets NotHere's answer, which knows the
    // session's commands too.
    if (!FCommands.Find(Words[0])) NotHere(Words[0]);
    FCommands.Execute(Words);
  } catch (const ECommandUsageError& E) {
    Fail(E.GetMessage());
    return false;
  } catch (const ECommandSyntaxError& E) {
    Fail(E.GetMessage());
    return false;
  } catch (const Exception& E) {
    // The two catches above show their messages as they are; other exceptions, such as those the
    // model raises, also get their class name. This clause must stay last, since
    // ECommandUsageError derives from Exception.
    Fail(E.ClassName() + ": " + E.GetMessage());
    return false;
  }
  return true;
}
