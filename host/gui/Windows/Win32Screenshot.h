#pragma once
// The picture SaveFormPicture saves, for callers that look at its pixels.
#include "Vcl.Forms.h"

// The client area of the form's window as drawn, at the monitor's resolution.
TPixelImage FormPicture(TCustomForm& Form);
