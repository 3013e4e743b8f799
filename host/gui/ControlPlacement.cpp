#include "ControlPlacement.h"

#include "Vcl.ExtCtrls.h"

TControlBounds ControlBounds(const TControl& Control) {
  int X = 0, Y = 0;
  const TWinControl* Parent = Control.GetParent();
  if (Parent && !dynamic_cast<const TCustomForm*>(Parent) && Parent->GetBevelKind() != bkNone) {
    const int Edge = 2 * Parent->GetBevelWidth();
    const TBevelEdges Edges = Parent->GetBevelEdges();
    X = Edges.Contains(beLeft) ? Edge : 0;
    Y = Edges.Contains(beTop) ? Edge : 0;
  }
  return {X + Control.GetLeft(), Y + Control.GetTop(), Control.GetWidth(), Control.GetHeight()};
}

bool CentresOnScreen(TPosition Position) {
  return Position == poScreenCenter || Position == poDesktopCenter ||
         Position == poMainFormCenter || Position == poOwnerFormCenter;
}
