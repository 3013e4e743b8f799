#pragma once
// The model's colours, fonts and images as Qt's.
//
// System colours take the values of the platform's standard scheme (button
// face F0F0F0, grey text 6D6D6D, ...), so the window looks the same on every
// desktop theme. A font's negative height is its character height in pixels,
// which is Qt's pixel size: Tahoma height -11 is 11 pixels, 8 points at 96
// pixels per inch.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>

#include "Vcl.Controls.h"

QColor QtColorOf(TColor Color);
// The system colour of that index (COLOR_BTNFACE is 15, ...).
QColor QtSysColor(int Index);
QFont QtFontOf(const TFont& Font);
QImage QtImageOf(const TPixelImage& Image);
// The palette of a dialog: window and button in the face colour, white boxes,
// black text, grey hints.
QPalette DialogPalette(TColor Face);

// System colour indexes used by the drawing code.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
