/*
 * Holds what controls share: bounds, font, margins, anchors and a place under a parent. Setters
 * ignore an unchanged value; those that affect layout store the new one, remeasure the anchors
 * where these depend on it, then ask the parent to realign. Font changes travel down the tree to
 * the children that follow their parent's font. Anchors are not measured during loading but once
 * Loaded is called.
 */
#include "Vcl.Controls.h"

#include <algorithm>
#include <cmath>

#include "System.SysUtils.Strings.h"

EInvalidOperation::~EInvalidOperation() = default;
String EInvalidOperation::ClassName() const { return "EInvalidOperation"; }

// ---- TFont ---------------------------------------------------------------

void TFont::SetName(const String& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

int TFont::GetSize() const {
  return static_cast<int>(std::lround(-FHeight * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int Value) {
  // At 96 pixels per inch, size 9 gives 9 * 96 / 72 = 12, stored as height -12, and GetSize turns
  // that back into 9.
  SetHeight(-static_cast<int>(std::lround(Value * static_cast<double>(PixelsPerInch) / 72.0)));
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::Assign(const TFont& Source) {
  // Equal fonts return without Changed, which stops a font change from running on through subtrees
  // that already have it.
  if (&Source == this || Source == *this) return;
  FName = Source.FName;
  FHeight = Source.FHeight;
  FColor = Source.FColor;
  FStyle = Source.FStyle;
  Changed();
}

bool TFont::operator==(const TFont& O) const {
  return FName == O.FName && FHeight == O.FHeight && FColor == O.FColor && FStyle == O.FStyle;
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TMargins ------------------------------------------------------------

void TMargins::SetMargins(int ALeft, int ATop, int ARight, int ABottom) {
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (FControl) FControl->MarginsChanged();
}

// ---- TControl ------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FMargins(std::make_unique<TMargins>(this)),
      FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  FDestroying = true;
  if (FParent) FParent->RemoveControl(this);
  FParent = nullptr;
  FMargins.reset();
  FFont.reset();
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Walks up from the new parent before anything is detached, so a refused cycle leaves the
  // control where it was.
  for (const TControl* P = AParent; P; P = P->FParent)
    if (P == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  FParent = nullptr;
  if (AParent) {
    FParent = AParent;
    AParent->InsertControl(this);
    ParentFontChanged();
    // The anchors must be measured against the new parent before RequestAlign, because
    // AlignAnchored works from those measures.
    UpdateAnchorRules();
    RequestAlign();
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetClientWidth(int Value) { SetWidth(Value + (FWidth - GetClientWidth())); }

void TControl::SetClientHeight(int Value) { SetHeight(Value + (FHeight - GetClientHeight())); }

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  RequestAlign();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (Value == FAlignWithMargins) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  RequestAlign();
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  ParentFontChanged();
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  TextChanged();
}

void TControl::Loaded() {
  // Cleared first, since UpdateAnchorRules returns at once while it is set.
  FLoading = false;
  UpdateAnchorRules();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent || !FFont) return;
  // Assign reaches FontChanged through OnChange; without this mark, copying the parent's font
  // would itself switch ParentFont off.
  FFontFromParent = true;
  try {
    FFont->Assign(*FParent->GetFont());
  } catch (...) {
    FFontFromParent = false;
    throw;
  }
  FFontFromParent = false;
}

void TControl::FontChanged() {
  // A font set on the control itself ends following the parent's.
  if (!FFontFromParent) FParentFont = false;
  // Children that follow this font copy it in turn, and their own FontChanged carries it further
  // down.
  if (auto* Self = dynamic_cast<TWinControl*>(this))
    for (int I = 0; I < Self->GetControlCount(); ++I) Self->GetControl(I)->ParentFontChanged();
}

void TControl::RequestAlign() {
  if (FParent && !FDestroying) FParent->Realign();
}

// What the anchors keep is measured against the parent's client area now, so
// that a later resize of the parent can keep the same distances.
void TControl::UpdateAnchorRules() {
  // FAnchorMove is set while the layout itself moves the control; keeping the original measures
  // then stops rounding from piling up over many resizes.
  if (FAnchorMove || FLoading) return;
  // Left and top anchors alone need no adjustment, and the zero sizes tell AlignAnchored to skip
  // the control.
  if (FAnchors == TAnchors{akLeft, akTop} || !FParent) {
    FOriginalParentWidth = 0;
    FOriginalParentHeight = 0;
    return;
  }
  // With akRight alone and Left 150 in a parent 200 wide, the rule is 150, and at 260 the control
  // moves to 260 - (200 - 150) = 210. With akLeft as well and Width 40, the rule is 40 and the
  // width becomes 260 - (200 - 40) = 100.
  if (FAnchors.Contains(akRight))
    FAnchorRuleX = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRuleX = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRuleY = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRuleY = FTop + FHeight / 2;
  FOriginalParentWidth = FParent->GetClientWidth();
  FOriginalParentHeight = FParent->GetClientHeight();
}
