/*
 * Records the size of the controls in a form, then shrinks its client area pixel by pixel, first
 * across and then down, checking after each step that the visible controls still fit. Both
 * searches measure against the same recorded sizes, so these must be taken before the first
 * resize.
 */
#include "FormMinimumSize.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

using TExtents = std::map<const TControl*, TClientSize>;

void Measure(const TWinControl& Parent, TExtents& Extents) {
  for (int I = 0; I < Parent.GetControlCount(); ++I) {
    const TControl* C = Parent.GetControl(I);
    Extents[C] = {C->GetWidth(), C->GetHeight()};
    if (const auto* Win = dynamic_cast<const TWinControl*>(C)) Measure(*Win, Extents);
  }
}

// Touching edges do not count: a control spanning 0 to 10 is clear of one starting at 10.
bool Overlap(const TControl* A, const TControl* B) {
  return A->GetLeft() < B->GetLeft() + B->GetWidth() &&
         B->GetLeft() < A->GetLeft() + A->GetWidth() &&
         A->GetTop() < B->GetTop() + B->GetHeight() && B->GetTop() < A->GetTop() + A->GetHeight();
}

bool Fits(const TWinControl& Parent, const TExtents& Laid) {
  std::vector<const TControl*> Shown;
  for (int I = 0; I < Parent.GetControlCount(); ++I) {
    const TControl* C = Parent.GetControl(I);
    if (!C->GetVisible()) continue;
    const TClientSize Was = Laid.at(C);
    // A control laid out 80 wide may shrink to 24, one laid out 10 wide must keep its 10.
    if (C->GetWidth() < std::min(Was.Width, MinimumExtent) ||
        C->GetHeight() < std::min(Was.Height, MinimumExtent))
      return false;
    if (C->GetLeft() < 0 || C->GetTop() < 0 ||
        C->GetLeft() + C->GetWidth() > Parent.GetClientWidth() ||
        C->GetTop() + C->GetHeight() > Parent.GetClientHeight())
      return false;
    for (const TControl* Other : Shown)
      if (Overlap(C, Other)) return false;
    Shown.push_back(C);
    if (const auto* Win = dynamic_cast<const TWinControl*>(C); Win && !Fits(*Win, Laid))
      return false;
  }
  return true;
}

// The smallest value from Start down at which the form still fits, changing
// one side while the other stays as it is.
int Shrink(TCustomForm& Form, const TExtents& Laid, bool Across) {
  auto Set = [&](int Value) { Across ? Form.SetClientWidth(Value) : Form.SetClientHeight(Value); };
  const int Start = Across ? Form.GetClientWidth() : Form.GetClientHeight();
  int Best = Start;
  // The first size that fails ends the search; smaller ones are not tried.
  for (int Value = Start - 1; Value > 0; --Value) {
    Set(Value);
    if (!Fits(Form, Laid)) break;
    Best = Value;
  }
  // The second search must start from the full layout, not from the narrowed one.
  Set(Start);
  return Best;
}

}  // namespace

TClientSize MinimumClientSize(TCustomForm& Form) {
  TExtents Laid;
  Measure(Form, Laid);
  if (!Fits(Form, Laid)) return {Form.GetClientWidth(), Form.GetClientHeight()};
  return {Shrink(Form, Laid, true), Shrink(Form, Laid, false)};
}
