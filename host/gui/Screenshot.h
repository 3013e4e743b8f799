#pragma once
// Pictures of a form as its window shows it: the client area, at its size in
// pixels and 96 pixels per inch, drawn by the same widgets the real window
// uses. Works without a display (Qt's off-screen platform).
#include "Vcl.Forms.h"

// Saves the picture as PNG under FileName, a path of this machine. A file
// that cannot be written raises EFCreateError naming it; nothing is left
// behind then.
void SaveFormPicture(TCustomForm& Form, const String& FileName);
