/*
 * Checks the image path from a module's icon resources to a live handle, and the pieces under it:
 * scaling, decoding a packed image set, and the handles themselves. The loading tests open a
 * fixture module, hold the result in a scoped icon handle and read single pixels back through it.
 * The scaling and decoding tests need no module: they build small images or byte strings in
 * memory, so each expected pixel can be worked out by hand. Failure is shown by a null handle, a
 * false result or a transparent image.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Winapi.Windows.h"
#include "WinapiTestSupport.h"

using namespace winapi_test;

namespace {

// A pixel is 0xAARRGGBB, so 0xFFFF0000 is opaque red.
TPixelImage Solid(int Width, int Height, uint32_t Pixel) {
  TPixelImage Image;
  Image.Width = Width;
  Image.Height = Height;
  Image.Pixels.assign(static_cast<size_t>(Width) * Height, Pixel);
  return Image;
}

uint32_t PixelAt(const TPixelImage& Image, int X, int Y) {
  // Rows follow one another without padding: in an image 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
  // X and Y are not checked here.
  return Image.Pixels[static_cast<size_t>(Y) * Image.Width + X];
}

// Lowest byte first: 0x11223344 goes out as 44 33 22 11.
void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(V >> (8 * I)));
}

// Sizes are written as given and never compared with the pixel count, which lets a test encode a
// malformed image. A 2x3 and a 1x1 image take 8 + (8 + 24) + (8 + 4) = 52 bytes.
std::vector<uint8_t> ImageSet(const std::vector<TPixelImage>& Images) {
  std::vector<uint8_t> Out = {'V', 'I', 'M', 'G'};
  Put32(Out, static_cast<uint32_t>(Images.size()));
  for (const TPixelImage& I : Images) {
    Put32(Out, static_cast<uint32_t>(I.Width));
    Put32(Out, static_cast<uint32_t>(I.Height));
    for (uint32_t P : I.Pixels) Put32(Out, P);
  }
  return Out;
}

// Holds an icon handle for the scope of a test.
struct TIconHandle {
  HICON Handle;
  explicit TIconHandle(HANDLE AHandle) : Handle(static_cast<HICON>(AHandle)) {}
  // Runs also when an ASSERT leaves the test early, so a failed check doesn't leak the icon.
  ~TIconHandle() {
    if (Handle) DestroyIcon(Handle);
  }
  const TPixelImage* Image() const { return GetIconImage(Handle); }
};

}  // namespace

// The fixture's icon group holds 16, 32, 24 and 48 pixel images, each of its
// own colour; the 48 one is opaque on the left and half transparent on the right.
TEST(WinapiLoadImage, PicksTheExactSizeElseTheSmallestLargerElseTheLargest) {
  TLoadedModule Module(FixturePath("Versioned"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  // The red byte of each colour equals the source image's side: 0x10 is 16, 0x18 is 24, 0x20 is
  // 32, 0x30 is 48. So a 20 pixel icon with red 0x18 came from the 24 image, not from 16 or 32.
  const struct {
    int Asked;
    int Size;         // of the icon returned
    uint32_t Colour;  // top left pixel, which tells the image it was made from
  } Cases[] = {
      {16, 16, 0xFF100000}, {24, 24, 0xFF180000}, {32, 32, 0xFF200000},
      {48, 48, 0xFF300000}, {20, 20, 0xFF180000},  // shrunk from 24
      {8, 8, 0xFF100000},                          // shrunk from 16
      {40, 40, 0xFF300000},                        // shrunk from 48
      {64, 64, 0xFF300000},                        // grown from the largest
      {0, 32, 0xFF200000},                         // no size: the standard icon's own size
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Asked);
    TIconHandle Icon(
        LoadImage(Module.Handle(), "Sizes", IMAGE_ICON, Case.Asked, Case.Asked, LR_DEFAULTCOLOR));
    ASSERT_NE(Icon.Image(), nullptr);
    EXPECT_EQ(Icon.Image()->Width, Case.Size);
    EXPECT_EQ(Icon.Image()->Height, Case.Size);
    EXPECT_EQ(PixelAt(*Icon.Image(), 0, 0), Case.Colour);
  }
}

TEST(WinapiLoadImage, ScalingKeepsTheColourOfHalfTransparentPixels) {
  TLoadedModule Module(FixturePath("Versioned"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  for (int Size : {40, 64}) {
    SCOPED_TRACE(Size);
    TIconHandle Icon(LoadImage(Module.Handle(), "SIZES", IMAGE_ICON, Size, Size, 0));
    ASSERT_NE(Icon.Image(), nullptr);
    // Samples the right edge at mid height, in the half transparent part. Red must stay 0x30;
    // leaving it multiplied by the alpha would give about 0x18.
    EXPECT_EQ(PixelAt(*Icon.Image(), Size - 1, Size / 2), 0x80300000u);
  }
}

TEST(WinapiLoadImage, NothingToLoadGivesNoHandle) {
  TLoadedModule Module(FixturePath("Versioned"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  EXPECT_EQ(LoadImage(Module.Handle(), "NOSUCH", IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(LoadImage(Module.Handle(), "BLOB", IMAGE_ICON, 16, 16, 0), nullptr);  // RCDATA
  EXPECT_EQ(LoadImage(Module.Handle(), "SIZES", IMAGE_ICON + 1, 16, 16, 0), nullptr);
  // One side is bad and the other valid in this call and the next, so width and height must each
  // be checked.
  EXPECT_EQ(LoadImage(Module.Handle(), "SIZES", IMAGE_ICON, -16, 16, 0), nullptr);
  EXPECT_EQ(LoadImage(Module.Handle(), "SIZES", IMAGE_ICON, 16, 1 << 30, 0), nullptr);
  TLoadedModule Plain(FixturePath("Plain"));
  EXPECT_EQ(LoadImage(Plain.Handle(), "SIZES", IMAGE_ICON, 16, 16, 0), nullptr);
}

TEST(WinapiScaleImage, AveragesWhenShrinkingWithoutTransparentPixelsBleedingIn) {
  TPixelImage Pair = Solid(2, 1, 0xFFFF0000);
  Pair.Pixels[1] = 0x0000FF00;  // invisible green must not tint the red
  TPixelImage One = ScaleImage(Pair, 1, 1);
  ASSERT_EQ(One.Pixels.size(), 1u);
  // Alpha averages to 255 / 2 = 127.5, rounded up to 0x80. Colour is weighted by alpha, so the red
  // stays 0xFF instead of halving.
  EXPECT_EQ(One.Pixels[0], 0x80FF0000u);

  TPixelImage Checker = Solid(4, 4, 0xFF000000);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X)
      if ((X + Y) % 2) Checker.Pixels[static_cast<size_t>(Y) * 4 + X] = 0xFFFFFFFF;
  TPixelImage Grey = ScaleImage(Checker, 2, 2);
  // Each 2x2 block holds two black and two white pixels: 510 / 4 = 127.5, rounded up to 0x80.
  EXPECT_EQ(Grey.Pixels, Solid(2, 2, 0xFF808080).Pixels);
}

TEST(WinapiScaleImage, GrowsSmoothlyAndKeepsTheEdgesOfTheImage) {
  TPixelImage Pair = Solid(2, 1, 0xFF000000);
  Pair.Pixels[1] = 0xFFFFFFFF;
  TPixelImage Wide = ScaleImage(Pair, 4, 1);
  ASSERT_EQ(Wide.Pixels.size(), 4u);
  // The outer pixels must equal the source's ends exactly; blending in anything from beyond the
  // border would change their colour or alpha.
  EXPECT_EQ(Wide.Pixels[0], 0xFF000000u);
  EXPECT_EQ(Wide.Pixels[3], 0xFFFFFFFFu);
  EXPECT_LT(Wide.Pixels[1] & 0xFF, Wide.Pixels[2] & 0xFF);  // a ramp, not a step
  EXPECT_GT(Wide.Pixels[1] & 0xFF, 0u);
}

TEST(WinapiScaleImage, EmptyOrUnsoundInputGivesATransparentImageOfTheAskedSize) {
  TPixelImage Unsound = Solid(2, 2, 0xFFFFFFFF);
  // Three pixels are left for a 2x2 image, so reading by width and height would run past the end.
  Unsound.Pixels.pop_back();
  TPixelImage Result = ScaleImage(Unsound, 3, 2);
  EXPECT_EQ(Result.Width, 3);
  EXPECT_EQ(Result.Pixels, std::vector<uint32_t>(6, 0));
  EXPECT_TRUE(ScaleImage(Solid(2, 2, 0xFFFFFFFF), 0, 5).Pixels.empty());
}

TEST(WinapiImageSet, DecodesWhatTheCompilerWritesAndRefusesAnythingElse) {
  // Unequal sides and four different bytes in the pixel expose swapped dimensions or a wrong byte
  // order.
  const std::vector<TPixelImage> Images = {Solid(2, 3, 0x11223344), Solid(1, 1, 0xFF000000)};
  std::vector<TPixelImage> Decoded;
  ASSERT_TRUE(DecodeImageSet(ImageSet(Images), Decoded));
  ASSERT_EQ(Decoded.size(), 2u);
  EXPECT_EQ(Decoded[0].Width, 2);
  EXPECT_EQ(Decoded[0].Height, 3);
  EXPECT_EQ(Decoded[0].Pixels, Images[0].Pixels);
  EXPECT_EQ(Decoded[1].Pixels, Images[1].Pixels);

  const std::vector<uint8_t> Good = ImageSet(Images);
  const struct {
    const char* What;
    std::vector<uint8_t> Data;
  } Bad[] = {
      {"empty", {}},
      {"wrong magic",
       [&] {
         auto D = Good;
         D[0] = 'X';
         return D;
       }()},
      {"count larger than held",
       [&] {
         auto D = Good;
         // Byte 4 is the low byte of the count: it now claims three images where two follow.
         D[4] = 3;
         return D;
       }()},
      {"truncated pixels", std::vector<uint8_t>(Good.begin(), Good.end() - 1)},
      {"trailing bytes",
       [&] {
         auto D = Good;
         D.push_back(0);
         return D;
       }()},
      {"zero width", ImageSet({TPixelImage{0, 1, {}}})},
      {"side over the limit",
       [] {
         std::vector<uint8_t> D = {'V', 'I', 'M', 'G'};
         Put32(D, 1);
         Put32(D, 0x10000);
         // In 32 bits the product wraps to 0, and these 16 bytes would then pass as a complete
         // set.
         Put32(D, 0x10000);  // 2^32 pixels: must not be allocated or wrap
         return D;
       }()},
  };
  for (const auto& Case : Bad) {
    SCOPED_TRACE(Case.What);
    // Starts with one image so that clearing or part-filling the output shows. The truncated case
    // fails only in the second image, after the first could already have been stored.
    std::vector<TPixelImage> Kept = {Solid(1, 1, 7)};
    EXPECT_FALSE(DecodeImageSet(Case.Data, Kept));
    ASSERT_EQ(Kept.size(), 1u);  // untouched on failure
  }
}

TEST(WinapiHandles, AHandleLivesUntilItsDestroyCallAndOnlyAsItsOwnKind) {
  HICON Icon = CreateIconFromImage(Solid(2, 2, 0xFF0000FF));
  HBITMAP Bitmap = CreateBitmapFromImage(Solid(3, 1, 0x800000FF));
  ASSERT_NE(GetIconImage(Icon), nullptr);
  ASSERT_NE(GetBitmapImage(Bitmap), nullptr);
  EXPECT_EQ(GetBitmapImage(Bitmap)->Width, 3);

  // An icon is not a bitmap, nor the other way round.
  EXPECT_EQ(GetBitmapImage(reinterpret_cast<HBITMAP>(Icon)), nullptr);
  // The refused calls must also leave both objects alive: the proper destroy calls below still
  // succeed.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HBITMAP>(Icon)));
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(Bitmap)));

  EXPECT_TRUE(DestroyIcon(Icon));
  EXPECT_FALSE(DestroyIcon(Icon));
  EXPECT_EQ(GetIconImage(Icon), nullptr);
  // A new handle never takes the number of a destroyed one.
  HICON Next = CreateIconFromImage(Solid(2, 2, 0xFF0000FF));
  // Next is made straight after Icon is destroyed, when reuse is likeliest. With a reused number,
  // a stale handle would reach the new image.
  EXPECT_NE(Next, Icon);
  EXPECT_TRUE(DestroyIcon(Next));

  EXPECT_TRUE(DeleteObject(Bitmap));
  EXPECT_EQ(GetBitmapImage(Bitmap), nullptr);
  EXPECT_FALSE(DestroyIcon(nullptr));
  EXPECT_FALSE(DeleteObject(nullptr));

  TPixelImage Unsound = Solid(2, 2, 0);
  Unsound.Pixels.resize(3);
  EXPECT_EQ(CreateIconFromImage(Unsound), nullptr);
  EXPECT_EQ(CreateBitmapFromImage(Unsound), nullptr);
}
