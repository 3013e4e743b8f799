#pragma once
// The model's colours, fonts, bevels and button images as GDI and the common
// controls take them. Sizes in the model are at 96 pixels per inch; the
// window scales them to the monitor's resolution (Dpi).
#include "Vcl.Controls.h"
#include "Vcl.StdCtrls.h"
#include "Win32Api.h"

// A model size at Dpi, rounded as the system's MulDiv rounds.
inline int Scaled(int Value, int Dpi) { return MulDiv(Value, Dpi, 96); }
inline int Unscaled(int Value, int Dpi) { return MulDiv(Value, 96, Dpi); }

// System colours (clBtnFace, ...) are the system's own, so the window follows
// the desktop's scheme as the platform's dialogs do.
COLORREF ColorRefOf(TColor Color);

// A GDI font for the model font at Dpi: Tahoma height -11 is 11 pixels of
// character height at 96 pixels per inch, 8 points, and keeps 8 points at
// any other resolution. The caller deletes it.
HFONT MakeFont(const TFont& Font, int Dpi);

// The button's images in the order the button control asks for them by its
// state (normal, hot, pressed, disabled, defaulted, hot with a stylus);
// nullptr when it has none. The caller destroys the list.
HIMAGELIST MakeButtonImageList(const TButton& Button);

// The frame of the control's bevel kind on its chosen edges, inside R, which
// shrinks past it; the client area is what remains.
void DrawBevel(HDC DC, RECT& R, const TWinControl& Control);

// An icon of the image, alpha included; nullptr when the system refuses it.
// The caller destroys it.
HICON MakeIcon(const TPixelImage& Image);
// USER32's DestroyIcon, whose name the platform's own icons take here.
void DestroySystemIcon(HICON Icon);
// A 32-bit top-down DIB section of Width by Height; Bits receives its pixels
// (0xAARRGGBB, the alpha premultiplied where it matters).
HBITMAP MakeDib(int Width, int Height, uint32_t*& Bits);
