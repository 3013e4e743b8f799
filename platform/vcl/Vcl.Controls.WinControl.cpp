/*
 * Keeps a container's children, their tab order and their layout in step. Size and bevel changes
 * lead to Realign, which passes the client rectangle to AlignControls. Realign only notes the need
 * while alignment is disabled or the control is loading or being destroyed, and it ignores calls
 * caused by its own layout. Loaded ends loading, sorts the tab list and asks for a layout. Focus
 * goes through the form at the top of the parent chain.
 */
#include <algorithm>

#include "Vcl.Controls.h"
#include "Vcl.Forms.h"

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Set first, so the Realign that RemoveControl calls as each visible child goes only sets a flag
  // and lays nothing out.
  FDestroying = true;
  while (!FControls.empty()) delete FControls.back();  // each leaves this control as it goes
}

void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  if (auto* Win = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(Win);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (TCustomForm* Form = GetParentForm(this)) Form->ControlRemoved(AControl);
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
  if (AControl->GetVisible()) Realign();
}

TRect TWinControl::GetNonClientInsets() const {
  TRect Insets;
  if (FBevelKind == bkNone) return Insets;
  const int Edge = 2 * FBevelWidth;  // an inner and an outer line
  if (FBevelEdges.Contains(beLeft)) Insets.Left = Edge;
  if (FBevelEdges.Contains(beTop)) Insets.Top = Edge;
  if (FBevelEdges.Contains(beRight)) Insets.Right = Edge;
  if (FBevelEdges.Contains(beBottom)) Insets.Bottom = Edge;
  return Insets;
}

int TWinControl::GetClientWidth() const {
  const TRect Insets = GetNonClientInsets();
  // A control 100 wide with BevelWidth 3 and both side edges has a client width of 100 - 6 - 6 =
  // 88. A frame wider than the control gives 0, not a negative size.
  return std::max(0, GetWidth() - Insets.Left - Insets.Right);
}

int TWinControl::GetClientHeight() const {
  const TRect Insets = GetNonClientInsets();
  return std::max(0, GetHeight() - Insets.Top - Insets.Bottom);
}

// Measured from the frame, not from the client size, which stops at 0.
void TWinControl::SetClientWidth(int Value) {
  const TRect Insets = GetNonClientInsets();
  SetWidth(Value + Insets.Left + Insets.Right);
}

void TWinControl::SetClientHeight(int Value) {
  const TRect Insets = GetNonClientInsets();
  SetHeight(Value + Insets.Top + Insets.Bottom);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int OldWidth = GetClientWidth();
  const int OldHeight = GetClientHeight();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A pure move leaves the client size unchanged, so the children need no new layout.
  if (GetClientWidth() != OldWidth || GetClientHeight() != OldHeight) Realign();
}

void TWinControl::SetBevelKind(TBevelKind Value) {
  if (Value == FBevelKind) return;
  FBevelKind = Value;
  Realign();
}

void TWinControl::SetBevelEdges(TBevelEdges Value) {
  if (Value == FBevelEdges) return;
  FBevelEdges = Value;
  Realign();
}

void TWinControl::SetBevelWidth(int Value) {
  Value = std::max(Value, 1);
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  Realign();
}

int TWinControl::GetTabOrder() const {
  TWinControl* Parent = GetParent();
  if (!Parent) return -1;
  const auto& List = Parent->FTabList;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : static_cast<int>(It - List.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (FLoading) {
    FTabOrderRequested = Value;  // the parent sorts its list once all are read
    return;
  }
  TWinControl* Parent = GetParent();
  if (!Parent) return;
  auto& List = Parent->FTabList;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  const int Count = static_cast<int>(List.size());
  // The control is already out of the list, so Count is the last valid slot: with A, B, C, setting
  // A to 1 gives B, A, C. A negative or too large value puts it last.
  if (Value < 0 || Value > Count) Value = Count;
  List.insert(List.begin() + Value, this);
}

void TWinControl::FixupTabList() {
  // Requests of 2, none and 0 come out as 0, 2, none: unset ones sort as INT32_MAX, and the stable
  // sort keeps the existing order among equals.
  std::stable_sort(FTabList.begin(), FTabList.end(), [](TWinControl* A, TWinControl* B) {
    auto Key = [](TWinControl* C) {
      return C->FTabOrderRequested < 0 ? INT32_MAX : C->FTabOrderRequested;
    };
    return Key(A) < Key(B);
  });
  for (TWinControl* Control : FTabList) Control->FTabOrderRequested = -1;
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  // Runs a layout only if Realign was held back; nested DisableAlign calls need as many
  // EnableAlign calls.
  if (FAlignLevel == 0 && FAlignNeeded) Realign();
}

void TWinControl::Realign() {
  if (FAlignLevel > 0 || FLoading || FDestroying) {
    FAlignNeeded = true;
    return;
  }
  if (FAligning) return;  // the moves the layout makes itself
  FAligning = true;
  FAlignNeeded = false;
  try {
    TRect Rect = GetClientRect();
    AdjustClientRect(Rect);
    AlignControls(Rect);
  } catch (...) {
    FAligning = false;
    throw;
  }
  FAligning = false;
}

void TWinControl::AdjustClientRect(TRect&) const {}

bool TWinControl::CanFocus() const {
  const TControl* Top = this;
  // One hidden or disabled ancestor is enough to refuse, and so is a chain that does not end in a
  // form.
  for (const TControl* C = this; C; C = C->GetParent()) {
    if (!C->GetVisible() || !C->GetEnabled()) return false;
    Top = C;
  }
  return dynamic_cast<const TCustomForm*>(Top) != nullptr;
}

bool TWinControl::Focused() const {
  TCustomForm* Form = GetParentForm(this);
  return Form && Form->GetActiveControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* Form = GetParentForm(this);
  if (!Form || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  Form->SetActiveControl(this);
}

void TWinControl::KeyPress(WORD) {}

void TWinControl::TypeText(const String&) {}

bool TWinControl::DialogKey(WORD, bool) { return false; }

void TWinControl::Loaded() {
  // The base call must come first: it clears FLoading, and until then Realign would only set
  // FAlignNeeded.
  TControl::Loaded();
  FixupTabList();
  Realign();
}

TCustomForm* GetParentForm(const TControl* AControl) {
  // A form without a parent returns itself; a null control, or a chain ending in something else,
  // gives null.
  const TControl* Top = AControl;
  while (Top && Top->GetParent()) Top = Top->GetParent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Top));
}
