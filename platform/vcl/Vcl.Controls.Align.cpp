// The align engine: how a windowed control lays out its children. Aligned
// children take their room in a fixed order, top first, then bottom, then
// client; the anchored ones are placed last against the full client area.
#include <algorithm>

#include "Vcl.Controls.h"

namespace {

struct TSpace {
  int Left, Top, Right, Bottom;
};

TSpace MarginsOf(const TControl* C) {
  if (!C->GetAlignWithMargins()) return {0, 0, 0, 0};
  const TMargins* M = C->GetMargins();
  return {M->GetLeft(), M->GetTop(), M->GetRight(), M->GetBottom()};
}

}  // namespace

void TWinControl::AlignControls(TRect Rect) {
  AlignKind(alTop, Rect);
  AlignKind(alBottom, Rect);
  AlignKind(alClient, Rect);
  AlignAnchored();
}

void TWinControl::AlignKind(TAlign Kind, TRect& Rect) {
  std::vector<TControl*> List;
  for (TControl* C : FControls)
    if (C->GetVisible() && C->GetAlign() == Kind) List.push_back(C);
  // Stacked in the order they stand: top ones by their top edge, bottom ones
  // from the lowest bottom edge up; a tie keeps the order of the children.
  if (Kind == alTop)
    std::stable_sort(List.begin(), List.end(),
                     [](TControl* A, TControl* B) { return A->GetTop() < B->GetTop(); });
  if (Kind == alBottom)
    std::stable_sort(List.begin(), List.end(), [](TControl* A, TControl* B) {
      return A->GetTop() + A->GetHeight() > B->GetTop() + B->GetHeight();
    });
  for (TControl* C : List) {
    const TSpace M = MarginsOf(C);
    const int Left = Rect.Left + M.Left;
    const int Width = Rect.Width() - M.Left - M.Right;
    int Top = 0;
    int Height = C->GetHeight();
    switch (Kind) {
      case alTop:
        Top = Rect.Top + M.Top;
        Rect.Top += Height + M.Top + M.Bottom;
        break;
      case alBottom:
        Top = Rect.Bottom - M.Bottom - Height;
        Rect.Bottom -= Height + M.Top + M.Bottom;
        break;
      case alClient:
        Top = Rect.Top + M.Top;
        Height = Rect.Height() - M.Top - M.Bottom;
        break;
      case alNone:
        break;
    }
    C->FAnchorMove = true;
    try {
      C->SetBounds(Left, Top, Width, Height);
    } catch (...) {
      C->FAnchorMove = false;
      throw;
    }
    C->FAnchorMove = false;
  }
}

// Anchors keep what was measured when they were set: both opposite edges keep
// their distances (the control grows), one far edge keeps its distance (the
// control moves), no edge of a pair keeps the centre in proportion.
void TWinControl::AlignAnchored() {
  const int ParentWidth = GetClientWidth();
  const int ParentHeight = GetClientHeight();
  for (TControl* C : FControls) {
    if (!C->GetVisible() || C->GetAlign() != alNone) continue;
    if (C->FOriginalParentWidth == 0 || C->FOriginalParentHeight == 0) continue;
    const TAnchors A = C->GetAnchors();
    int Left = C->GetLeft();
    int Top = C->GetTop();
    int Width = C->GetWidth();
    int Height = C->GetHeight();
    if (A.Contains(akRight)) {
      if (A.Contains(akLeft))
        Width = ParentWidth - (C->FOriginalParentWidth - C->FAnchorRuleX);
      else
        Left = ParentWidth - (C->FOriginalParentWidth - C->FAnchorRuleX);
    } else if (!A.Contains(akLeft)) {
      Left = static_cast<int>(static_cast<long long>(C->FAnchorRuleX) * ParentWidth /
                              C->FOriginalParentWidth) -
             Width / 2;
    }
    if (A.Contains(akBottom)) {
      if (A.Contains(akTop))
        Height = ParentHeight - (C->FOriginalParentHeight - C->FAnchorRuleY);
      else
        Top = ParentHeight - (C->FOriginalParentHeight - C->FAnchorRuleY);
    } else if (!A.Contains(akTop)) {
      Top = static_cast<int>(static_cast<long long>(C->FAnchorRuleY) * ParentHeight /
                             C->FOriginalParentHeight) -
            Height / 2;
    }
    C->FAnchorMove = true;
    try {
      C->SetBounds(Left, Top, Width, Height);
    } catch (...) {
      C->FAnchorMove = false;
      throw;
    }
    C->FAnchorMove = false;
  }
}
