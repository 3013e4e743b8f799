/*
 * Manages an icon through the handle it owns, and a bitmap through a pixel buffer with a GDI
 * handle made from it on request. Bitmap pixels change through SetPixel or through SetImage, which
 * SetSize and Assign also use; both drop the cached handle so that GetHandle builds a new one from
 * the current pixels. The destructors release a handle still held.
 */
#include "Vcl.Graphics.h"

#include <stdexcept>

namespace {
constexpr int StandardIconSize = 32;

void CheckPixel(const TPixelImage& Image, int X, int Y) {
  if (X < 0 || Y < 0 || X >= Image.Width || Y >= Image.Height)
    throw EArgumentException("Pixel out of range");
}
}  // namespace

TIcon::TIcon() = default;

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
}

void TIcon::SetHandle(HICON AHandle) {
  // Setting the same handle again must do nothing: going on would destroy it and then store the
  // dead value.
  if (AHandle == FHandle) return;
  if (FHandle) DestroyIcon(FHandle);
  FHandle = AHandle;
}

int TIcon::GetWidth() const {
  const TPixelImage* Image = GetImage();
  return Image ? Image->Width : StandardIconSize;
}

int TIcon::GetHeight() const {
  const TPixelImage* Image = GetImage();
  return Image ? Image->Height : StandardIconSize;
}

const TPixelImage* TIcon::GetImage() const { return FHandle ? GetIconImage(FHandle) : nullptr; }

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth < 0 || AHeight < 0) throw EArgumentException("Invalid bitmap size");
  TPixelImage Image;
  Image.Width = AWidth;
  Image.Height = AHeight;
  // Widening before the multiplication keeps a large product from overflowing int. The pixels all
  // start at 0, so resizing discards the old picture.
  Image.Pixels.assign(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight), 0);
  SetImage(Image);
}

void TBitmap::Assign(const TIcon& Source) {
  const TPixelImage* Image = Source.GetImage();
  // An icon without an image leaves a 0 by 0 bitmap, not the previous picture.
  if (!Image) {
    SetImage(TPixelImage{});
    return;
  }
  SetImage(*Image);
}

uint32_t TBitmap::GetPixel(int X, int Y) const {
  CheckPixel(FImage, X, Y);
  // Pixels are stored row by row: in a bitmap 10 wide, (3, 2) is element 2 * 10 + 3 = 23.
  return FImage.Pixels[static_cast<size_t>(Y) * FImage.Width + X];
}

void TBitmap::SetPixel(int X, int Y, uint32_t ARGB) {
  CheckPixel(FImage, X, Y);
  FImage.Pixels[static_cast<size_t>(Y) * FImage.Width + X] = ARGB;
  // A handle given out earlier keeps the pixels it was made with, as a selected
  // GDI bitmap would not; make a new one on the next request.
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
}

void TBitmap::SetImage(const TPixelImage& Image) {
  if (Image.Width < 0 || Image.Height < 0 ||
      Image.Pixels.size() != static_cast<size_t>(Image.Width) * static_cast<size_t>(Image.Height))
    throw EArgumentException("Invalid bitmap image");
  FImage = Image;
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
}

HBITMAP TBitmap::GetHandle() {
  if (!FHandle) FHandle = CreateBitmapFromImage(FImage);
  return FHandle;
}
