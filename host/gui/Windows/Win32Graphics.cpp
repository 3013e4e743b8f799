/*
 * Converts the model's colours, fonts, pixel images and bevels into GDI objects and drawing. Icons
 * and button image lists both start from MakeBitmap, which fills a section made by MakeDib.
 * Finished handles belong to the caller, while bitmaps needed only on the way are deleted here.
 */
#include "Win32Graphics.h"

#include <algorithm>

#include "Vcl.ImgList.h"

COLORREF ColorRefOf(TColor Color) {
  const uint32_t Value = static_cast<uint32_t>(Color);
  // A top byte of 0xFF marks a system colour whose index is in the low byte: 0xFF00000F asks for
  // index 15. Other values already have the layout of a COLORREF once the top byte is cleared.
  if ((Value & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(Value & 0xFFu));
  return Value & 0x00FFFFFFu;
}

HFONT MakeFont(const TFont& Font, int Dpi) {
  const TFontStyles Style = Font.GetStyle();
  const std::wstring Face = Win32::Widen(Font.GetName());
  // The sign of the height survives scaling, and a negative one asks for character height: -11
  // becomes -22 at 192 pixels per inch.
  return CreateFontW(Scaled(Font.GetHeight(), Dpi), 0, 0, 0,
                     Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL, Style.Contains(fsItalic),
                     Style.Contains(fsUnderline), Style.Contains(fsStrikeOut), DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, Face.c_str());
}

namespace {

// A 32-bit top-down DIB section of the image, its alpha premultiplied as the
// image list's alpha blending wants it.
HBITMAP MakeBitmap(const TPixelImage& Image) {
  uint32_t* Out = nullptr;
  HBITMAP Bitmap = MakeDib(Image.Width, Image.Height, Out);
  if (!Bitmap) return nullptr;
  // Rows of 32-bit pixels have no padding, so one index serves both buffers. The image must not
  // hold more pixels than Width times Height.
  for (size_t I = 0; I < Image.Pixels.size(); ++I) {
    const uint32_t P = Image.Pixels[I];
    const uint32_t A = P >> 24;
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
    // leaves a channel as it is and alpha 0 clears it.
    auto Channel = [&](int Shift) { return (((P >> Shift) & 0xFF) * A + 127) / 255; };
    Out[I] = (A << 24) | (Channel(16) << 16) | (Channel(8) << 8) | Channel(0);
  }
  return Bitmap;
}

// Falls back to the button's normal image when the index is out of range, and to -1 when that is
// too. The button must have an image list.
int Pick(const TButton& Button, int Index) {
  const int Count = Button.GetImages()->GetCount();
  if (Index >= 0 && Index < Count) return Index;
  return Button.GetImageIndex() >= 0 && Button.GetImageIndex() < Count ? Button.GetImageIndex()
                                                                       : -1;
}

}  // namespace

HBITMAP MakeDib(int Width, int Height, uint32_t*& Bits) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  // A negative height makes the first row in memory the top one, matching the order MakeBitmap
  // writes in.
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Pixels = nullptr;
  HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Pixels, nullptr, 0);
  Bits = static_cast<uint32_t*>(Pixels);
  return Bitmap;
}

HICON MakeIcon(const TPixelImage& Image) {
  HBITMAP Color = MakeBitmap(Image);
  HBITMAP Mask = CreateBitmap(Image.Width, Image.Height, 1, 1, nullptr);
  ICONINFO Info{TRUE, 0, 0, Mask, Color};
  HICON Icon = Color && Mask ? CreateIconIndirect(&Info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the icon was made.
  if (Color) DeleteObject(Color);
  if (Mask) DeleteObject(Mask);
  return Icon;
}

void DestroySystemIcon(HICON Icon) {
  using TDestroy = BOOL(WINAPI*)(HICON);
  static const auto Destroy = reinterpret_cast<TDestroy>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "DestroyIcon")));
  if (Destroy && Icon) Destroy(Icon);
}

HIMAGELIST MakeButtonImageList(const TButton& Button) {
  const TCustomImageList* Images = Button.GetImages();
  // Once the normal index is known to be valid, no Pick below can return -1.
  if (!Images || Pick(Button, Button.GetImageIndex()) < 0) return nullptr;
  HIMAGELIST List = ImageList_Create(Images->GetWidth(), Images->GetHeight(), ILC_COLOR32, 6, 0);
  if (!List) return nullptr;
  const int Normal = Pick(Button, Button.GetImageIndex());
  const int Hot = Pick(Button, Button.GetHotImageIndex());
  const int Disabled = Pick(Button, Button.GetDisabledImageIndex());
  // The pressed and defaulted states reuse the normal image, and the stylus state the hot one.
  for (int Index : {Normal, Hot, Normal, Disabled, Normal, Hot}) {
    HBITMAP Bitmap = MakeBitmap(Images->GetImage(Index));
    ImageList_Add(List, Bitmap, nullptr);
    // The list holds its own copy of the pixels by now.
    DeleteObject(Bitmap);
  }
  return List;
}

void DrawBevel(HDC DC, RECT& R, const TWinControl& Control) {
  if (Control.GetBevelKind() == bkNone) return;
  const TBevelEdges Edges = Control.GetBevelEdges();
  UINT Sides = 0;
  if (Edges.Contains(beLeft)) Sides |= BF_LEFT;
  if (Edges.Contains(beTop)) Sides |= BF_TOP;
  if (Edges.Contains(beRight)) Sides |= BF_RIGHT;
  if (Edges.Contains(beBottom)) Sides |= BF_BOTTOM;
  // A tile is an etched line; soft and flat a sunken outer line alone.
  const UINT Edge = Control.GetBevelKind() == bkTile ? EDGE_ETCHED : BDR_SUNKENOUTER;
  // BF_ADJUST shrinks R after each turn, so the next line lands inside the last.
  for (int I = 0; I < std::max(1, Control.GetBevelWidth()); ++I)
    DrawEdge(DC, &R, Edge, Sides | BF_ADJUST);
  if (Control.GetBevelKind() != bkTile) {
    // The inner line of the frame is the face colour there.
    const int W = Control.GetBevelWidth();
    // With the sunken lines this makes twice the bevel width on each chosen edge, the amount
    // Bounds in the form view allows: width 2 is 2 drawn and 2 left as face.
    R.left += Edges.Contains(beLeft) ? W : 0;
    R.top += Edges.Contains(beTop) ? W : 0;
    R.right -= Edges.Contains(beRight) ? W : 0;
    R.bottom -= Edges.Contains(beBottom) ? W : 0;
  }
}
