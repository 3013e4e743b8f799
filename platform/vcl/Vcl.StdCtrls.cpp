/*
 * Implements how a dialog's label, edit box, memo and push button react to keys and typed text,
 * and how they take their properties from a form description. Each ReadProperty handles the names
 * its class adds and passes the rest to its base class. A memo's text is the one source for its
 * line list: the list splits it on demand, writes edits back as a whole new text, and depends on
 * the memo's TextChanged to mark the split stale. The classes are registered by name during static
 * initialization.
 */
#include "Vcl.StdCtrls.h"

#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"
#include "Vcl.Forms.h"

namespace {

// Takes the last character off, a line break counting as one.
String WithoutLastCharacter(const String& S) {
  if (S.empty()) return S;
  if (S.size() >= 2 && S.compare(S.size() - 2, 2, "\r\n") == 0) return S.substr(0, S.size() - 2);
  // Steps back over UTF-8 continuation bytes (10xxxxxx) so a character is not cut in half: with
  // the bytes 61 C3 A9, End goes from 2 to 1 and only 61 is left.
  size_t End = S.size() - 1;
  while (End > 0 && (static_cast<unsigned char>(S[End]) & 0xC0) == 0x80) --End;
  return S.substr(0, End);
}

// Nothing reads this flag; initializing it is what runs the registrations, without a call from
// elsewhere.
[[maybe_unused]] const bool Registered = [] {
  RegisterControlClass<TLabel>("TLabel");
  RegisterControlClass<TEdit>("TEdit");
  RegisterControlClass<TMemo>("TMemo");
  RegisterControlClass<TButton>("TButton");
  return true;
}();

}  // namespace

// ---- TLabel --------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {}
TLabel::~TLabel() = default;

bool TLabel::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  // The value is read and dropped; returning true marks the name as handled, so the base class is
  // not asked about it.
  if (SameText(Name, "Transparent") || SameText(Name, "AutoSize") || SameText(Name, "WordWrap")) {
    Reader.ReadBoolean(Value);  // painting only
    return true;
  }
  return TControl::ReadProperty(Reader, Name, Value);
}

// ---- TEdit ---------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
}
TEdit::~TEdit() = default;

// Only Backspace changes the text here; characters to be added come through TypeText.
void TEdit::KeyPress(WORD Key) {
  if (Key == vkBack) SetText(WithoutLastCharacter(GetText()));
}

void TEdit::TypeText(const String& S) { SetText(GetText() + S); }

bool TEdit::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "TextHint")) {
    SetTextHint(Reader.ReadString(Value));
    return true;
  }
  return TWinControl::ReadProperty(Reader, Name, Value);
}

// ---- TMemoStrings --------------------------------------------------------

TMemoStrings::~TMemoStrings() = default;

void TMemoStrings::IndexError(int Index) {
  throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
}

// Returns the cache itself, splitting the text first if it is stale. The reference shows the old
// lines only until the next split, so the editing methods work on a copy and leave the cache
// alone.
const std::vector<String>& TMemoStrings::Split() const {
  if (FSplit) return FLines;
  const String& Text = FMemo->GetText();
  FLines.clear();
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Start;
    while (End < Text.size() && Text[End] != '\r' && Text[End] != '\n') ++End;
    FLines.push_back(Text.substr(Start, End - Start));
    // Takes "\r\n", a lone "\r" or a lone "\n" as one break: "a\rb\nc" gives "a", "b", "c". The
    // order matters: "\n\r" counts as two breaks, with a blank line between.
    if (End < Text.size() && Text[End] == '\r') ++End;
    if (End < Text.size() && Text[End] == '\n') ++End;
    Start = End;
  }
  // Set last, so a split cut short by an exception starts over at the next read.
  FSplit = true;
  return FLines;
}

// Rewrites the whole text, so one edit also makes all line breaks alike: "a\nb" after Put(0, "c")
// becomes "c\r\nb\r\n". A line that itself contains a break is read back as two.
void TMemoStrings::Store(const std::vector<String>& Lines) {
  String Text;
  for (const String& Line : Lines) Text += Line + "\r\n";
  FMemo->SetText(Text);
}

int TMemoStrings::GetCount() const { return static_cast<int>(Split().size()); }

String TMemoStrings::Get(int Index) const {
  const std::vector<String>& Lines = Split();
  if (Index < 0 || Index >= static_cast<int>(Lines.size())) IndexError(Index);
  return Lines[Index];
}

// The index is checked before Store, so a bad one throws with the text untouched; Insert and
// Delete keep the same order.
void TMemoStrings::Put(int Index, const String& S) {
  std::vector<String> Lines = Split();
  if (Index < 0 || Index >= static_cast<int>(Lines.size())) IndexError(Index);
  Lines[Index] = S;
  Store(Lines);
}

void TMemoStrings::Insert(int Index, const String& S) {
  std::vector<String> Lines = Split();
  // An index equal to the count is allowed here and appends, unlike in Get, Put and Delete.
  if (Index < 0 || Index > static_cast<int>(Lines.size())) IndexError(Index);
  Lines.insert(Lines.begin() + Index, S);
  Store(Lines);
}

void TMemoStrings::Delete(int Index) {
  std::vector<String> Lines = Split();
  if (Index < 0 || Index >= static_cast<int>(Lines.size())) IndexError(Index);
  Lines.erase(Lines.begin() + Index);
  Store(Lines);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

// Stores the text as given; unlike Store, it adds no final line break.
void TMemoStrings::SetText(const String& Value) { FMemo->SetText(Value); }

void TMemoStrings::Assign(const TStrings& Source) {
  // Going through Store would rewrite the memo's own line breaks, so assigning the list to itself
  // leaves the text as it is.
  if (&Source == this) return;
  Store(Source.ToVector());
}

// ---- TMemo ---------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetTabStop(true);
  SetColor(clWindow);
}

TMemo::~TMemo() { FLines.reset(); }

// Without this call Split would go on returning the lines of the old text.
void TMemo::TextChanged() {
  if (FLines) FLines->TextChanged();
}

void TMemo::KeyPress(WORD Key) {
  // Adds the two-byte break that WithoutLastCharacter removes as one, so a single Backspace undoes
  // an Enter. With FWantReturns off, Enter changes nothing here.
  if (Key == vkReturn && FWantReturns) SetText(GetText() + "\r\n");
  if (Key == vkBack) SetText(WithoutLastCharacter(GetText()));
}

void TMemo::TypeText(const String& S) { SetText(GetText() + S); }

bool TMemo::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "Lines.Strings")) {
    TStringList Lines;
    for (const String& Line : Reader.ReadStrings(Value)) Lines.Add(Line);
    // Replaces the whole text, ending each line with a break, the last one included.
    FLines->Assign(Lines);
  } else if (SameText(Name, "WordWrap")) {
    SetWordWrap(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "WantReturns")) {
    SetWantReturns(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "ScrollBars")) {
    SetScrollBars(Reader.ReadEnum<TScrollStyle>(Value, {{"ssNone", ssNone},
                                                        {"ssHorizontal", ssHorizontal},
                                                        {"ssVertical", ssVertical},
                                                        {"ssBoth", ssBoth}}));
  } else {
    return TWinControl::ReadProperty(Reader, Name, Value);
  }
  return true;
}

// ---- TButton -------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
TButton::~TButton() = default;

void TButton::Click() {
  // Set before OnClick runs, so a handler that gives the form another modal result has the last
  // word. Without a parent form, only the handler runs.
  if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(FModalResult);
  if (OnClick) OnClick(this);
}

void TButton::KeyPress(WORD Key) {
  if (Key == ' ') Click();
}

// A focused button takes Enter itself; otherwise Enter is the default
// button's and Esc the cancel button's, as long as they can be pressed.
bool TButton::DialogKey(WORD Key, bool Focused) {
  if (!CanFocus()) return false;
  // Focus matters for Enter only: a focused button without FCancel leaves Esc untaken, and false
  // tells the caller so.
  if ((Key == vkReturn && (FDefault || Focused)) || (Key == vkEscape && FCancel)) {
    Click();
    return true;
  }
  return false;
}

bool TButton::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "Default")) {
    SetDefault(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "Cancel")) {
    SetCancel(Reader.ReadBoolean(Value));
  } else if (SameText(Name, "ModalResult")) {
    SetModalResult(Reader.ReadInteger(Value));
  } else if (SameText(Name, "Images")) {
    // The line number is copied into the callback, so an error can still name it once Value is
    // gone. Reader is held by reference and must exist when the callback runs.
    Reader.ReadReference(Value, [this, Line = Value.Line, &Reader](TComponent* Target) {
      auto* List = dynamic_cast<TCustomImageList*>(Target);
      if (!List) Reader.Error(Line, Target->GetName() + " is not an image list");
      SetImages(List);
    });
  } else if (SameText(Name, "ImageIndex")) {
    SetImageIndex(Reader.ReadInteger(Value));
  } else if (SameText(Name, "HotImageIndex")) {
    SetHotImageIndex(Reader.ReadInteger(Value));
  } else if (SameText(Name, "DisabledImageIndex")) {
    SetDisabledImageIndex(Reader.ReadInteger(Value));
  } else if (SameText(Name, "ImageMargins.Left")) {
    // Each side is a property of its own; a side that is not given keeps its default of 0.
    FImageMargins.Left = Reader.ReadExtent(Value);
  } else if (SameText(Name, "ImageMargins.Top")) {
    FImageMargins.Top = Reader.ReadExtent(Value);
  } else if (SameText(Name, "ImageMargins.Right")) {
    FImageMargins.Right = Reader.ReadExtent(Value);
  } else if (SameText(Name, "ImageMargins.Bottom")) {
    FImageMargins.Bottom = Reader.ReadExtent(Value);
  } else {
    return TWinControl::ReadProperty(Reader, Name, Value);
  }
  return true;
}
