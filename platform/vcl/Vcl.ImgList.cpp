/*
 * Keeps a list of images that all have the list's current width and height. Icons and pixel images
 * both go through AddImage, which checks them and stores a scaled copy. Changing either dimension
 * empties the list, so the size has to be set before images are added.
 */
#include "Vcl.ImgList.h"

namespace {
// Nearest-neighbour scaling: icons come in sizes that divide evenly, and the
// alpha channel must survive untouched.
TPixelImage Scaled(const TPixelImage& Source, int Width, int Height) {
  if (Source.Width == Width && Source.Height == Height) return Source;
  TPixelImage Result;
  Result.Width = Width;
  Result.Height = Height;
  Result.Pixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
  // A source without pixels gives a blank image of the full size; the loops below would read its
  // empty buffer.
  if (Source.Width <= 0 || Source.Height <= 0) return Result;
  for (int Y = 0; Y < Height; ++Y) {
    // Going from 32 rows to 16, Y = 5 reads row 5 * 32 / 16 = 10. Y stays below Height, so SY
    // stays below Source.Height.
    int SY = static_cast<int>(static_cast<long long>(Y) * Source.Height / Height);
    for (int X = 0; X < Width; ++X) {
      int SX = static_cast<int>(static_cast<long long>(X) * Source.Width / Width);
      Result.Pixels[static_cast<size_t>(Y) * Width + X] =
          Source.Pixels[static_cast<size_t>(SY) * Source.Width + SX];
    }
  }
  return Result;
}
}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() { FImages.clear(); }

void TCustomImageList::SetWidth(int Value) {
  if (Value <= 0) throw EArgumentException("Invalid image list width");
  if (Value == FWidth) return;
  FWidth = Value;
  Clear();  // the images were made for the old size
}

void TCustomImageList::SetHeight(int Value) {
  if (Value <= 0) throw EArgumentException("Invalid image list height");
  if (Value == FHeight) return;
  FHeight = Value;
  Clear();
}

int TCustomImageList::AddIcon(const TIcon& Image) {
  const TPixelImage* Pixels = Image.GetImage();
  if (!Pixels) throw EInvalidCast("Invalid image");
  return AddImage(*Pixels);
}

int TCustomImageList::AddImage(const TPixelImage& Image) {
  // Scaled indexes Pixels without bounds checks, so the buffer must match the stated size before
  // it gets there.
  if (Image.Width < 0 || Image.Height < 0 ||
      Image.Pixels.size() != static_cast<size_t>(Image.Width) * static_cast<size_t>(Image.Height))
    throw EArgumentException("Invalid image");
  FImages.push_back(Scaled(Image, FWidth, FHeight));
  return GetCount() - 1;
}
