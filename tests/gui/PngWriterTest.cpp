// The program's own PNG files, read back by Qt's decoder: every pixel and its
// alpha as given, flat areas and noise alike, and the resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "PngWriter.h"

namespace {

TPixelImage Sample(int Width, int Height) {
  TPixelImage Image{Width, Height, {}};
  std::mt19937 Random(7);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      uint32_t P = 0xFFF0F0F0u;                                               // a dialog's face
      if (Y % 7 == 0) P = 0xFF000000u | static_cast<uint32_t>(X * 0x010203);  // a gradient
      if (X > Width / 2) P = static_cast<uint32_t>(Random());                 // noise, any alpha
      Image.Pixels.push_back(P);
    }
  return Image;
}

TEST(PngWriter, QtReadsBackEveryPixelAndItsAlpha) {
  for (const auto& [Width, Height] : {std::pair{1, 1}, {538, 462}, {300, 3}}) {
    SCOPED_TRACE(std::to_string(Width) + "x" + std::to_string(Height));
    const TPixelImage Image = Sample(Width, Height);
    const std::string Png = EncodePng(Image);
    QImage Read;
    ASSERT_TRUE(Read.loadFromData(reinterpret_cast<const uchar*>(Png.data()),
                                  static_cast<int>(Png.size()), "PNG"));
    Read = Read.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Read.width(), Width);
    ASSERT_EQ(Read.height(), Height);
    int Wrong = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        Wrong += Read.pixel(X, Y) != Image.Pixels[static_cast<size_t>(Y) * Width + X];
    EXPECT_EQ(Wrong, 0);
    EXPECT_EQ(Read.dotsPerMeterX(), 3780);
  }
}

TEST(PngWriter, FlatAreasTakeLittleRoom) {
  TPixelImage Flat{538, 462, std::vector<uint32_t>(538 * 462, 0xFFF0F0F0u)};
  EXPECT_LT(EncodePng(Flat).size(), 10000u);
}

}  // namespace
