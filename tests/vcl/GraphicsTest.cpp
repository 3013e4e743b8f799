/*
 * Checks that icons, bitmaps and image lists keep pixels with their alpha and look after their
 * handles. A pattern image is turned into an icon handle, given to a TIcon, and passed on to a
 * bitmap or image list, whose pixels are compared with the pattern built afresh. Looking up the
 * image of a destroyed handle gives null, and the tests use this to see how long a handle lives.
 */
#include <gtest/gtest.h>

#include "Vcl.Graphics.h"
#include "Vcl.ImgList.h"

namespace {

// Four quadrants of distinct colours and alpha, so scaling and copying that
// mixes up pixels or drops alpha shows.
TPixelImage Quadrants(int Size) {
  TPixelImage Image;
  Image.Width = Image.Height = Size;
  Image.Pixels.resize(static_cast<size_t>(Size) * Size);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      // The colours change only at the halfway lines, so shrinking by a whole factor can give the
      // same pattern exactly: column 24 of 48 becomes column 8 of 16. The top byte of a pixel is
      // its alpha.
      bool Right = X >= Size / 2, Bottom = Y >= Size / 2;
      uint32_t Pixel =
          Right ? (Bottom ? 0x80FF0000u : 0xFF00FF00u) : (Bottom ? 0x00000000u : 0x400000FFu);
      Image.Pixels[static_cast<size_t>(Y) * Size + X] = Pixel;
    }
  return Image;
}

}  // namespace

TEST(VclIcon, OwnsItsHandleAndReportsTheStandardSizeWithoutOne) {
  TIcon Icon;
  EXPECT_TRUE(Icon.Empty());
  EXPECT_EQ(Icon.GetWidth(), 32);
  EXPECT_EQ(Icon.GetHeight(), 32);

  HICON First = CreateIconFromImage(Quadrants(24));
  Icon.SetHandle(First);
  EXPECT_EQ(Icon.GetWidth(), 24);
  HICON Second = CreateIconFromImage(Quadrants(16));
  Icon.SetHandle(Second);  // the first handle is destroyed now
  EXPECT_EQ(GetIconImage(First), nullptr);
  EXPECT_EQ(Icon.GetWidth(), 16);
}

TEST(VclBitmap, AssigningAnIconKeepsEveryPixelWithItsAlpha) {
  TIcon Icon;
  Icon.SetHandle(CreateIconFromImage(Quadrants(48)));
  TBitmap Bitmap;
  Bitmap.Assign(Icon);
  ASSERT_EQ(Bitmap.GetWidth(), 48);
  ASSERT_EQ(Bitmap.GetHeight(), 48);
  EXPECT_EQ(Bitmap.GetImage().Pixels, Quadrants(48).Pixels);

  TIcon None;
  Bitmap.Assign(None);
  EXPECT_TRUE(Bitmap.Empty());
}

TEST(VclBitmap, AHandleShowsTheImageWhileTheBitmapLivesAndIsRenewedAfterAChange) {
  HBITMAP Old;
  {
    TBitmap Bitmap(4, 2);
    Bitmap.SetPixel(3, 1, 0xFF123456u);
    HBITMAP Handle = Bitmap.GetHandle();
    EXPECT_EQ(Bitmap.GetHandle(), Handle);
    const TPixelImage* Image = GetBitmapImage(Handle);
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Width, 4);
    // Pixels run row by row: (3,1) in a width of 4 is 1 * 4 + 3 = 7.
    EXPECT_EQ(Image->Pixels[7], 0xFF123456u);

    // A handle fetched before a change is not to be relied on after it, so it is fetched again.
    Bitmap.SetPixel(0, 0, 0x7F000000u);
    HBITMAP Renewed = Bitmap.GetHandle();
    ASSERT_NE(GetBitmapImage(Renewed), nullptr);
    EXPECT_EQ(GetBitmapImage(Renewed)->Pixels[0], 0x7F000000u);
    Old = Renewed;
  }
  EXPECT_EQ(GetBitmapImage(Old), nullptr);
}

TEST(VclBitmap, RefusesBadSizesAndPixelsOutsideTheImage) {
  TBitmap Bitmap(2, 2);
  EXPECT_THROW(Bitmap.SetSize(-1, 2), EArgumentException);
  EXPECT_THROW(Bitmap.GetPixel(2, 0), EArgumentException);
  EXPECT_THROW(Bitmap.SetPixel(0, -1, 0), EArgumentException);
  TPixelImage Short;
  Short.Width = Short.Height = 2;
  // A 2 by 2 image needs four pixels; with three it is refused.
  Short.Pixels.resize(3);
  EXPECT_THROW(Bitmap.SetImage(Short), EArgumentException);
  EXPECT_EQ(Bitmap.GetWidth(), 2);
}

TEST(VclImageList, HoldsSixteenPixelImagesWithAlphaScaledFromAnyIcon) {
  TImageList List;
  EXPECT_EQ(List.GetWidth(), 16);
  EXPECT_EQ(List.GetHeight(), 16);
  EXPECT_EQ(List.GetColorDepth(), cd32Bit);

  for (int Size : {16, 32, 48}) {
    SCOPED_TRACE(Size);
    TIcon Icon;
    Icon.SetHandle(CreateIconFromImage(Quadrants(Size)));
    int Index = List.AddIcon(Icon);
    EXPECT_EQ(Index, List.GetCount() - 1);
    // The list keeps its own copy: the icon goes with this scope.
    EXPECT_EQ(List.GetImage(Index).Pixels, Quadrants(16).Pixels);
  }
  // An icon without a handle has no image to add, and the refused call leaves the count at 3.
  TIcon Empty;
  EXPECT_THROW(List.AddIcon(Empty), EInvalidCast);
  EXPECT_EQ(List.GetCount(), 3);
}
