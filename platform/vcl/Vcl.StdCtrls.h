#pragma once
// The standard controls of a dialog: label, edit box, memo, push button.
//
// Typing goes to the end of a box's text (the caret is always there in this
// model); Backspace takes off the last character.
#include "Vcl.Controls.h"
#include "Vcl.ImgList.h"

// A caption drawn on its parent; it takes no focus.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner = nullptr);
  ~TLabel() override;
  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;
};

// A single-line text box. The text hint is shown greyed while the box is empty
// and is never part of the text.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner = nullptr);
  ~TEdit() override;
  const String& GetTextHint() const { return FTextHint; }
  void SetTextHint(const String& Value) { FTextHint = Value; }
  void KeyPress(WORD Key) override;
  void TypeText(const String& S) override;
  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;

 private:
  String FTextHint;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;

// The lines of a memo as a string list: a live view of the memo's text, so a
// change either way is seen at once. Every line is ended by a line break in
// the text; a break at the very end starts no further line, so a list of
// lines survives the round trip through the text exactly, blank lines too.
//   text "a\r\n\r\nb"   => "a", "", "b"
//   text "a\r\n"        => "a"
//   lines "a", ""       => text "a\r\n\r\n"
// The lines are split once per text: reading them all, by index or by
// iterator, costs time linear in the text, however many lines it holds.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TMemo* AMemo) : FMemo(AMemo) {}
  ~TMemoStrings() override;
  int GetCount() const override;
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void SetText(const String& Value) override;
  void Assign(const TStrings& Source) override;
  // The memo's text changed: the lines are split anew when next read.
  void TextChanged() { FSplit = false; }

 private:
  const std::vector<String>& Split() const;
  void Store(const std::vector<String>& Lines);
  [[noreturn]] static void IndexError(int Index);
  TMemo* FMemo;
  mutable bool FSplit = false;
  mutable std::vector<String> FLines;
};

// A multi-line text box. By default it takes Enter as a new line and wraps long
// lines on the screen only: a wrapped line is still one line of Lines.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner = nullptr);
  ~TMemo() override;
  TStrings* GetLines() const { return FLines.get(); }
  void SetLines(const TStrings& Value) { FLines->Assign(Value); }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) { FScrollBars = Value; }
  bool WantsReturns() const override { return FWantReturns; }
  void KeyPress(WORD Key) override;
  void TypeText(const String& S) override;
  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;

 protected:
  void TextChanged() override;

 private:
  std::unique_ptr<TMemoStrings> FLines;
  bool FWordWrap = true;
  bool FWantReturns = true;
  TScrollStyle FScrollBars = ssNone;
};

// Space between the button's edges and its image.
struct TImageMargins {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// A push button. Clicking it gives its form the button's modal result; the
// default button takes Enter, the cancel button Esc.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner = nullptr);
  ~TButton() override;
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // The image list is not owned; it must outlive the button's use of it.
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  int GetHotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(int Value) { FHotImageIndex = Value; }
  int GetDisabledImageIndex() const { return FDisabledImageIndex; }
  void SetDisabledImageIndex(int Value) { FDisabledImageIndex = Value; }
  TImageMargins& GetImageMargins() { return FImageMargins; }
  const TImageMargins& GetImageMargins() const { return FImageMargins; }
  // Sets the form's modal result to the button's, then runs OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

  void KeyPress(WORD Key) override;
  bool DialogKey(WORD Key, bool Focused) override;
  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  int FHotImageIndex = -1;
  int FDisabledImageIndex = -1;
  TImageMargins FImageMargins;
};
