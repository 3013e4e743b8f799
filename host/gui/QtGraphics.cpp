/*
 * Turns the model's colours, fonts and pixel images into Qt's, and builds a dialog's palette from
 * them. System colours come from a fixed table rather than the desktop, and QtSysColor is the one
 * place that reads it. QtColorOf passes colours marked as system colours on to it, and
 * DialogPalette uses both. Nothing here keeps state, so the calls can come in any order.
 */
#include "QtGraphics.h"

namespace {

// Value is 0xRRGGBB, the reverse byte order of a plain TColor. Its top byte stays zero because
// QColor::fromRgb ignores alpha and gives an opaque colour.
struct TSysColor {
  int Index;
  QRgb Value;
};

// The platform's standard scheme.
const TSysColor SysColors[] = {
    {0, 0xC8C8C8},  {1, 0x000000},  {2, 0x99B4D1},  {3, 0xBFCDDB},  {4, 0xF0F0F0},
    {5, 0xFFFFFF},  {6, 0x646464},  {7, 0x000000},  {8, 0x000000},  {9, 0x000000},
    {10, 0xB4B4B4}, {11, 0xF4F7FC}, {12, 0xABABAB}, {13, 0x0078D7}, {14, 0xFFFFFF},
    {15, 0xF0F0F0}, {16, 0xA0A0A0}, {17, 0x6D6D6D}, {18, 0x000000}, {19, 0x000000},
    {20, 0xFFFFFF}, {21, 0x696969}, {22, 0xE3E3E3}, {23, 0x000000}, {24, 0xFFFFE1},
};

}  // namespace

QColor QtSysColor(int Index) {
  for (const TSysColor& C : SysColors)
    if (C.Index == Index) return QColor::fromRgb(C.Value);
  // An index outside the table, such as 25, gives opaque black.
  return QColor(Qt::black);
}

QColor QtColorOf(TColor Color) {
  const uint32_t Value = static_cast<uint32_t>(Color);
  if (Color == clNone) return QColor(Qt::transparent);
  // A top byte of FF marks a system colour with its index in the low byte: 0xFF00000F is index 15,
  // F0F0F0.
  if ((Value & 0xFF000000u) == 0xFF000000u) return QtSysColor(static_cast<int>(Value & 0xFFu));
  // 0x00BBGGRR, as the platform stores plain colours.
  return QColor(static_cast<int>(Value & 0xFF), static_cast<int>((Value >> 8) & 0xFF),
                static_cast<int>((Value >> 16) & 0xFF));
}

QFont QtFontOf(const TFont& Font) {
  QFont Result(QString::fromStdString(Font.GetName()));
  const int Height = Font.GetHeight();
  // A positive height counts the internal leading too; about a fifth of it.
  Result.setPixelSize(Height < 0 ? -Height : std::max(1, Height * 4 / 5));
  const TFontStyles Style = Font.GetStyle();
  Result.setBold(Style.Contains(fsBold));
  Result.setItalic(Style.Contains(fsItalic));
  Result.setUnderline(Style.Contains(fsUnderline));
  Result.setStrikeOut(Style.Contains(fsStrikeOut));
  // Full hinting would round every advance up and widen "Default path:" past
  // its 64 pixels, into the box beside it; a desktop whose font settings ask
  // for it must not get it here.
  Result.setHintingPreference(QFont::PreferVerticalHinting);
  return Result;
}

// Pixels must hold Width * Height values, row by row from the top, each 0xAARRGGBB with alpha not
// premultiplied. The result owns its copy.
QImage QtImageOf(const TPixelImage& Image) {
  QImage Result(Image.Width, Image.Height, QImage::Format_ARGB32);
  for (int Y = 0; Y < Image.Height; ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Result.scanLine(Y));
    for (int X = 0; X < Image.Width; ++X)
      Line[X] = Image.Pixels[static_cast<size_t>(Y) * Image.Width + X];
  }
  return Result;
}

QPalette DialogPalette(TColor Face) {
  QPalette P;
  const QColor FaceColor = QtColorOf(Face);
  // Only the window background follows Face; buttons keep the table's colour.
  P.setColor(QPalette::Window, FaceColor);
  P.setColor(QPalette::Button, QtSysColor(COLOR_BTNFACE));
  P.setColor(QPalette::Base, QtSysColor(COLOR_WINDOW));
  P.setColor(QPalette::AlternateBase, QtSysColor(COLOR_BTNFACE));
  P.setColor(QPalette::WindowText, QtSysColor(COLOR_WINDOWTEXT));
  P.setColor(QPalette::Text, QtSysColor(COLOR_WINDOWTEXT));
  P.setColor(QPalette::ButtonText, QtSysColor(COLOR_BTNTEXT));
  P.setColor(QPalette::PlaceholderText, QtSysColor(COLOR_GRAYTEXT));
  P.setColor(QPalette::Highlight, QtSysColor(COLOR_HIGHLIGHT));
  P.setColor(QPalette::HighlightedText, QtSysColor(COLOR_HIGHLIGHTTEXT));
  P.setColor(QPalette::Light, QtSysColor(COLOR_BTNHIGHLIGHT));
  P.setColor(QPalette::Midlight, QtSysColor(22));
  P.setColor(QPalette::Mid, QtSysColor(COLOR_BTNSHADOW));
  P.setColor(QPalette::Dark, QtSysColor(COLOR_BTNSHADOW));
  P.setColor(QPalette::Shadow, QtSysColor(21));
  // Must come after the calls above: setColor without a group sets the disabled group too and
  // would overwrite the grey.
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    P.setColor(QPalette::Disabled, Role, QtSysColor(COLOR_GRAYTEXT));
  return P;
}
