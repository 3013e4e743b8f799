#pragma once
// Controls: the visual components. A control has bounds in its parent's client
// area; a windowed control (TWinControl) holds child controls and lays them out
// with the align engine:
//   - visible alTop children are stacked from the top of the free space, in the
//     order of their Top (children earlier in the list first on a tie);
//   - alBottom children are stacked from the bottom the same way;
//   - an alClient child fills what is left;
//   - with AlignWithMargins a child keeps its Margins (3 on each side unless
//     set) free around itself within that arrangement;
//   - an alNone child anchored to an opposite pair of edges grows with the
//     parent, one anchored to the right or bottom only moves with that edge,
//     one anchored to neither keeps its centre in proportion.
// What anchors keep is measured when they are set (or the control is moved),
// against the parent's client area at that moment.
// Layout runs whenever a parent's client area or a child's placement changes,
// unless alignment is suspended with DisableAlign; the matching EnableAlign
// catches up on what was asked meanwhile. As on the platform, suspending a
// control's alignment does not hold that of the controls inside it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "System.Classes.Component.h"
#include "Vcl.Graphics.h"

VELMORAN_DECLARE_EXCEPTION(EInvalidOperation, Exception)

// Virtual key codes the keyboard model knows.
constexpr WORD vkBack = 8;
constexpr WORD vkTab = 9;
constexpr WORD vkReturn = 13;
constexpr WORD vkEscape = 27;

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// A set of up to 32 enumerators, as the platform's set types.
template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Items) {
    for (E Item : Items) FBits |= Bit(Item);
  }
  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  constexpr TEnumSet& Include(E Item) {
    FBits |= Bit(Item);
    return *this;
  }
  constexpr TEnumSet& Exclude(E Item) {
    FBits &= ~Bit(Item);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr uint32_t Bit(E Item) { return uint32_t{1} << static_cast<unsigned>(Item); }
  uint32_t FBits = 0;
};

enum TAlign { alNone, alTop, alBottom, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TEnumSet<TAnchorKind>;

enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TEnumSet<TBevelEdge>;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TEnumSet<TFontStyle>;

class TControl;
class TWinControl;
class TReader;
struct TDfmValue;

// Results of a modal form; a button's ModalResult closes its form with it.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

// Sizes are at 96 pixels per inch, so Height -11 is Size 8 (text 13 high).
class TFont : public TObject {
 public:
  static constexpr int PixelsPerInch = 96;
  const String& GetName() const { return FName; }
  void SetName(const String& Value);
  // Negative: the character height without internal leading, in pixels.
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  // Points: -Height * 72 / PixelsPerInch, rounded.
  int GetSize() const;
  void SetSize(int Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  void Assign(const TFont& Source);
  bool operator==(const TFont& O) const;
  // Called after every change (the owning control passes it to its children).
  TNotifyEvent OnChange;

 private:
  void Changed();
  String FName = "Tahoma";
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
};

// Space a control keeps around itself when aligned with margins.
class TMargins : public TObject {
 public:
  explicit TMargins(TControl* AControl) : FControl(AControl) {}
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetRight() const { return FRight; }
  int GetBottom() const { return FBottom; }
  void SetLeft(int Value) { SetMargins(Value, FTop, FRight, FBottom); }
  void SetTop(int Value) { SetMargins(FLeft, Value, FRight, FBottom); }
  void SetRight(int Value) { SetMargins(FLeft, FTop, Value, FBottom); }
  void SetBottom(int Value) { SetMargins(FLeft, FTop, FRight, Value); }
  void SetMargins(int ALeft, int ATop, int ARight, int ABottom);

 private:
  TControl* FControl;
  int FLeft = 3;
  int FTop = 3;
  int FRight = 3;
  int FBottom = 3;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;  // leaves its parent; frees margins, then font

  TWinControl* GetParent() const { return FParent; }
  void SetParent(TWinControl* AParent);

  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Negative sizes are taken as 0.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect GetBoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

  // The client area: the whole control, less any frame a windowed control has.
  virtual int GetClientWidth() const { return FWidth; }
  virtual int GetClientHeight() const { return FHeight; }
  virtual void SetClientWidth(int Value);
  virtual void SetClientHeight(int Value);
  TRect GetClientRect() const { return {0, 0, GetClientWidth(), GetClientHeight()}; }

  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool GetAlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TMargins* GetMargins() const { return FMargins.get(); }
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);

  bool GetVisible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* GetFont() const { return FFont.get(); }
  // Until its font is set, a control shows its parent's.
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  // Caption and text are one window text, as on the platform.
  const String& GetText() const { return FText; }
  void SetText(const String& Value);
  const String& GetCaption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }

  // While loading from a form resource the anchors are not measured and the
  // parent does not lay out; Loaded ends that.
  bool IsLoading() const { return FLoading; }
  void BeginLoading() { FLoading = true; }
  virtual void Loaded();
  // One property of the form resource; false for a name the control does not
  // have. Dotted names reach the font and margins ("Font.Height").
  virtual bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value);

  // Called by the margins and by the parent's layout.
  void MarginsChanged() { RequestAlign(); }
  void ParentFontChanged();

 protected:
  virtual void TextChanged() {}
  // Asks the parent to lay out its children again.
  void RequestAlign();
  void UpdateAnchorRules();
  bool FLoading = false;
  bool FDestroying = false;

 private:
  friend class TWinControl;
  void FontChanged();

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = alNone;
  bool FAlignWithMargins = false;
  std::unique_ptr<TMargins> FMargins;
  TAnchors FAnchors{akLeft, akTop};
  // What the anchors keep: for a left-right pair the width, for the right edge
  // alone the left position, for neither the centre; and the parent's client
  // size they were measured against.
  int FAnchorRuleX = 0;
  int FAnchorRuleY = 0;
  int FOriginalParentWidth = 0;
  int FOriginalParentHeight = 0;
  bool FAnchorMove = false;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FFontFromParent = false;
  String FText;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner = nullptr);
  ~TWinControl() override;  // frees its child controls, last first

  int GetControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* GetControl(int Index) const { return FControls.at(Index); }

  int GetClientWidth() const override;
  int GetClientHeight() const override;
  void SetClientWidth(int Value) override;
  void SetClientHeight(int Value) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // A bevel kind other than bkNone frames the chosen edges with an inner and an
  // outer line of BevelWidth each, outside the client area.
  TBevelKind GetBevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  TBevelEdges GetBevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  int GetBevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);

  // Position among the parent's windowed children in keyboard order; -1 without
  // a parent. Setting moves the control there (clamped to the list).
  int GetTabOrder() const;
  void SetTabOrder(int Value);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  // The windowed children in tab order.
  const std::vector<TWinControl*>& GetTabList() const { return FTabList; }

  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();

  // Visible and enabled, and so is every parent up to the form.
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();
  // True when the control handles Enter itself instead of letting the form
  // press its default button (a memo that wants returns).
  virtual bool WantsReturns() const { return false; }
  // Keyboard input while focused.
  virtual void KeyPress(WORD Key);
  virtual void TypeText(const String& S);
  // Enter or Esc offered to the control as the dialog's key (a default or
  // cancel button takes it); Focused says whether it has the focus. True when
  // the control acted on it.
  virtual bool DialogKey(WORD Key, bool Focused);

  void Loaded() override;
  bool ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) override;

 protected:
  // The frame around the client area.
  virtual TRect GetNonClientInsets() const;
  // The part of the client area that aligned children share.
  virtual void AdjustClientRect(TRect& Rect) const;
  virtual void AlignControls(TRect Rect);

 private:
  friend class TControl;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  void FixupTabList();

  // Lays out one kind of aligned child and takes its room from Rect.
  void AlignKind(TAlign Kind, TRect& Rect);
  void AlignAnchored();

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  int FTabOrderRequested = -1;  // set while loading, applied by the parent
  bool FTabStop = false;
  TBevelKind FBevelKind = bkNone;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  int FBevelWidth = 1;
  int FAlignLevel = 0;
  bool FAlignNeeded = false;
  bool FAligning = false;
};

// A colour of a form resource: a name (clBtnFace) or a number.
TColor ReadColor(TReader& Reader, const TDfmValue& Value);

// The form that (eventually) holds the control; nullptr when none does.
class TCustomForm;
TCustomForm* GetParentForm(const TControl* AControl);

// Keeps a control's alignment suspended for a scope, resumed on every exit.
class TAlignSuspension {
 public:
  explicit TAlignSuspension(TWinControl* AControl) : FControl(AControl) {
    FControl->DisableAlign();
  }
  ~TAlignSuspension() { FControl->EnableAlign(); }
  TAlignSuspension(const TAlignSuspension&) = delete;
  TAlignSuspension& operator=(const TAlignSuspension&) = delete;

 private:
  TWinControl* FControl;
};
