#pragma once
// How small a sizeable form's window may get: the smallest client size at
// which every control stays whole on the screen, inside its parent, clear of
// its siblings, and at least MinimumExtent pixels (or its size as laid out
// now, when smaller) in each direction. Below it, aligned panels slide over
// each other and anchored buttons leave the window.
#include "Vcl.Forms.h"

constexpr int MinimumExtent = 24;

struct TClientSize {
  int Width = 0;
  int Height = 0;
};

// Found by laying the form out at smaller sizes, which the align engine
// computes from its rules alone, and putting the size back: the form ends as
// it started.
TClientSize MinimumClientSize(TCustomForm& Form);
