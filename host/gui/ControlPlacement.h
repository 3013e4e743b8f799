#pragma once
// Where the window of a form's control goes, for both window systems' views:
// its bounds inside its parent's window, in the form's own pixels (a view of
// another resolution scales them), and whether the form's window is centred
// on the screen. A panel's client area starts past the frame its bevel kind
// draws, as the platform's panels do:
//   a label at 8,12 in a panel of bevel width 1, edges left and top => 10,14
#include "Vcl.Forms.h"

struct TControlBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

TControlBounds ControlBounds(const TControl& Control);

// The positions that centre a form on the screen's work area; a view has no
// main or owner form to centre on, so those centre on the screen too.
bool CentresOnScreen(TPosition Position);
