#pragma once
// Pictures as PNG files, written by the program itself so that a build
// without an imaging library (the Windows one) saves the same format: 8-bit
// RGBA, no interlace, the pixels compressed with deflate's fixed codes and a
// short search for repeats, which is enough for a dialog's flat areas.
#include <string>

#include "Winapi.Windows.h"

// The whole file. DotsPerInch goes into the picture's physical size (pHYs).
std::string EncodePng(const TPixelImage& Image, int DotsPerInch = 96);
