#include "DialogLines.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"
#include "Vcl.StdCtrls.h"

namespace {

const char* const HelpLines[] = {
    "  show              print the dialog and what its boxes hold",
    "  set NAME TEXT     replace the text of a path box (set DefaultPath C:\\Bpl)",
    "  set NAME A|B|C    replace the lines of a list box, one a piece (set Required a|b)",
    "  focus NAME        put the focus into a box",
    "  type TEXT         type into the focused box",
    "  ok | cancel       click that button",
    "  enter | esc       press the key (Enter: a new line in a list box, else OK)",
    "  close             close the window (as Cancel)",
};

String Quoted(const String& S) { return "\"" + S + "\""; }

String Joined(const std::vector<String>& Words, size_t From) {
  String Result;
  for (size_t I = From; I < Words.size(); ++I) Result += (I > From ? " " : "") + Words[I];
  return Result;
}

template <typename T>
void Collect(const TControl* Control, std::vector<T*>& Found) {
  if (auto* Match = dynamic_cast<T*>(const_cast<TControl*>(Control))) Found.push_back(Match);
  if (auto* Win = dynamic_cast<const TWinControl*>(Control))
    for (int I = 0; I < Win->GetControlCount(); ++I) Collect(Win->GetControl(I), Found);
}

// A box by the name a user knows it under: "DefaultPath" is edtDefaultPath,
// "Required" memRequired; its full name works too.
TWinControl* FindBox(const TCustomForm& Form, const String& Name) {
  std::vector<TWinControl*> All;
  Collect(&Form, All);
  for (TWinControl* C : All) {
    if (!dynamic_cast<TEdit*>(C) && !dynamic_cast<TMemo*>(C)) continue;
    const String& N = C->GetName();
    if (SameText(N, Name) || SameText(N, "edt" + Name) || SameText(N, "mem" + Name)) return C;
  }
  return nullptr;
}

// The button a user means by "ok" or "cancel".
TButton* FindButton(const TCustomForm& Form, TModalResult Result) {
  std::vector<TButton*> Buttons;
  Collect(&Form, Buttons);
  for (TButton* B : Buttons)
    if (B->GetModalResult() == Result) return B;
  for (TButton* B : Buttons)
    if (Result == mrOk ? B->GetDefault() : B->GetCancel()) return B;
  return nullptr;
}

String Marker(const TWinControl* C) { return C->Focused() ? "  (focused)" : ""; }

void DescribeControl(const TControl* Control, String& Label, std::vector<String>& Lines,
                     std::vector<String>& Buttons) {
  if (!Control->GetVisible()) return;
  if (auto* L = dynamic_cast<const TLabel*>(Control)) {
    Label = L->GetCaption();
    if (!Label.empty() && Label.back() == ':') Label.pop_back();
    return;
  }
  const String Heading = "  " + (Label.empty() ? Control->GetName() : Label);
  if (auto* E = dynamic_cast<const TEdit*>(Control)) {
    String Line = Heading + ": " + Quoted(E->GetText());
    if (E->GetText().empty() && !E->GetTextHint().empty())
      Line += "  (hint " + Quoted(E->GetTextHint()) + ")";
    Lines.push_back(Line + Marker(E));
    Label.clear();
    return;
  }
  if (auto* M = dynamic_cast<const TMemo*>(Control)) {
    const std::vector<String> Entries = M->GetLines()->ToVector();
    Lines.push_back(Heading + ": " +
                    (Entries.empty() ? String("no lines")
                                     : IntToStr(static_cast<long long>(Entries.size())) +
                                           (Entries.size() == 1 ? " line" : " lines")) +
                    Marker(M));
    for (const String& Entry : Entries) Lines.push_back("    " + Quoted(Entry));
    Label.clear();
    return;
  }
  if (auto* B = dynamic_cast<const TButton*>(Control)) {
    String Text = "[" + B->GetCaption() + "]";
    if (B->GetDefault()) Text += " (Enter)";
    if (B->GetCancel()) Text += " (Esc)";
    if (!B->GetEnabled()) Text += " (disabled)";
    if (B->Focused()) Text += " (focused)";
    Buttons.push_back(Text);
    return;
  }
  if (auto* W = dynamic_cast<const TWinControl*>(Control))
    for (int I = 0; I < W->GetControlCount(); ++I)
      DescribeControl(W->GetControl(I), Label, Lines, Buttons);
}

}  // namespace

TDialogLines::TDialogLines(TLineSource NextLine, TSink Output, TSink Errors, TSplitter Split)
    : FNextLine(std::move(NextLine)),
      FOutput(std::move(Output)),
      FErrors(std::move(Errors)),
      FSplit(Split ? std::move(Split) : TSplitter(&TDialogLines::SplitWords)) {}

TDialogLines::~TDialogLines() = default;

void TDialogLines::AddCommand(const String& Name, size_t Arguments, const String& Usage,
                              TCommand Handler, const String& HelpLine) {
  FCommands.push_back({Name, Arguments, Usage, std::move(Handler), HelpLine});
}

std::vector<String> TDialogLines::SplitWords(const String& Line) {
  std::vector<String> Words;
  size_t I = 0;
  while (I < Line.size()) {
    while (I < Line.size() && (Line[I] == ' ' || Line[I] == '\t')) ++I;
    if (I >= Line.size()) break;
    if (Line[I] == '#') break;
    String Word;
    while (I < Line.size() && Line[I] != ' ' && Line[I] != '\t') {
      if (Line[I] == '\'' || Line[I] == '"') {
        const char Quote = Line[I++];
        while (I < Line.size() && Line[I] != Quote) Word += Line[I++];
        if (I < Line.size()) ++I;
      } else {
        Word += Line[I++];
      }
    }
    Words.push_back(Word);
  }
  return Words;
}

std::vector<String> TDialogLines::Describe(const TCustomForm& Form) {
  std::vector<String> Lines;
  Lines.push_back("dialog " + Quoted(Form.GetCaption()));
  String Label;
  std::vector<String> Buttons;
  for (int I = 0; I < Form.GetControlCount(); ++I)
    DescribeControl(Form.GetControl(I), Label, Lines, Buttons);
  if (!Buttons.empty()) {
    String Line = " ";
    for (const String& B : Buttons) Line += " " + B;
    Lines.push_back(Line);
  }
  return Lines;
}

void TDialogLines::Fail(const String& Message) {
  FHadErrors = true;
  if (FErrors) FErrors(Message);
}

void TDialogLines::Run(TCustomForm& Form) {
  while (Form.GetModalResult() == mrNone) {
    std::optional<String> Line = FNextLine ? FNextLine() : std::nullopt;
    if (!Line) {
      Fail("Input ended while the dialog " + Quoted(Form.GetCaption()) +
           " was up; it is closed as by its close box.");
      Form.Close();
      return;
    }
    Perform(Form, *Line);
  }
}

bool TDialogLines::Perform(TCustomForm& Form, const String& Line) {
  std::vector<String> Words;
  try {
    Words = FSplit(Line);
  } catch (const Exception& E) {
    Fail(E.GetMessage());
    return false;
  }
  if (Words.empty()) return true;
  const String& Command = Words[0];
  auto Arity = [&](size_t Min, size_t Max, const char* Usage) {
    if (Words.size() - 1 >= Min && Words.size() - 1 <= Max) return true;
    Fail(String("usage: ") + Usage);
    return false;
  };
  try {
    if (SameText(Command, "show")) {
      if (!Arity(0, 0, "show")) return false;
      for (const String& L : Describe(Form))
        if (FOutput) FOutput(L);
    } else if (SameText(Command, "set") || SameText(Command, "focus")) {
      const bool IsSet = SameText(Command, "set");
      if (!Arity(1, IsSet ? SIZE_MAX : 1, IsSet ? "set NAME TEXT or set NAME A|B|C" : "focus NAME"))
        return false;
      TWinControl* Box = FindBox(Form, Words[1]);
      if (!Box) {
        Fail("The dialog has no box named " + Quoted(Words[1]) + ".");
        return false;
      }
      if (!Box->CanFocus()) {
        Fail("The box " + Quoted(Words[1]) + " cannot take the focus now.");
        return false;
      }
      Box->SetFocus();
      if (!IsSet) return true;
      const String Text = Joined(Words, 2);
      if (auto* Memo = dynamic_cast<TMemo*>(Box)) {
        TStringList Lines;
        if (!Text.empty())
          for (const String& Piece : SplitString(Text, '|')) Lines.Add(Piece);
        Memo->GetLines()->Assign(Lines);
      } else {
        Box->SetText(Text);
      }
    } else if (SameText(Command, "type")) {
      if (!Arity(1, SIZE_MAX, "type TEXT")) return false;
      if (!Form.GetActiveControl()) {
        Fail("No box has the focus.");
        return false;
      }
      Form.TypeText(Joined(Words, 1));
    } else if (SameText(Command, "ok") || SameText(Command, "cancel")) {
      if (!Arity(0, 0, SameText(Command, "ok") ? "ok" : "cancel")) return false;
      TButton* Button = FindButton(Form, SameText(Command, "ok") ? mrOk : mrCancel);
      if (!Button) {
        Fail("The dialog has no " + UpperCase(Command) + " button.");
        return false;
      }
      if (!Button->CanFocus()) {
        Fail("The " + Button->GetCaption() + " button cannot be clicked now.");
        return false;
      }
      Button->Click();
    } else if (SameText(Command, "enter") || SameText(Command, "esc")) {
      if (!Arity(0, 0, SameText(Command, "enter") ? "enter" : "esc")) return false;
      Form.PressKey(SameText(Command, "enter") ? vkReturn : vkEscape);
    } else if (SameText(Command, "close")) {
      if (!Arity(0, 0, "close")) return false;
      Form.Close();
    } else if (SameText(Command, "help")) {
      for (const char* L : HelpLines)
        if (FOutput) FOutput(L);
      for (const TExtraCommand& Extra : FCommands)
        if (FOutput) FOutput(Extra.HelpLine);
    } else if (auto Extra =
                   std::find_if(FCommands.begin(), FCommands.end(),
                                [&](const TExtraCommand& C) { return SameText(C.Name, Command); });
               Extra != FCommands.end()) {
      if (!Arity(Extra->Arguments, Extra->Arguments, Extra->Usage.c_str())) return false;
      Extra->Handler(Form, std::vector<String>(Words.begin() + 1, Words.end()));
    } else {
      Fail("Unknown dialog command " + Quoted(Command) + "; type help for the list.");
      return false;
    }
  } catch (const Exception& E) {
    Fail(E.ClassName() + ": " + E.GetMessage());
    return false;
  }
  return true;
}
