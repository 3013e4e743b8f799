// The resources the package ships, compiled from its own script into a fixture
// module: what the IDE, the About box, the menu and the dialog rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "Winapi.Windows.h"
#include "WinapiTestSupport.h"

using namespace winapi_test;

namespace {

// The module is loaded anew for each test and closed with the fixture. Module serves the calls
// that take a handle; File is the same path in Windows form, for the version and file lookups that
// take a name.
class PackageResources : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the tests use the handle
  // without checking it again.
  void SetUp() override { ASSERT_NE(Module.Handle(), nullptr) << Module.Error(); }
  TLoadedModule Module{FixturePath("PackageResources")};
  const std::string File = WindowsName(FixturePath("PackageResources"));
};

// The alpha value is the top byte of a pixel: 0xFFFF0000 >> 24 is 0xFF, an opaque pixel.
int CountAlpha(const TPixelImage& Image, uint32_t Alpha) {
  int Count = 0;
  for (uint32_t P : Image.Pixels) Count += (P >> 24) == Alpha;
  return Count;
}

}  // namespace

TEST_F(PackageResources, TheIconGroupHoldsFourSquareSizesWithRealAlpha) {
  std::vector<TPixelImage> Images;
  ASSERT_TRUE(LoadImageSet(Module.Handle(), RT_GROUP_ICON, "PackageVelmoran", Images));
  // Fatal, because the loops below index four images; the order of the sizes is checked too.
  ASSERT_EQ(Images.size(), 4u);
  const int Sizes[] = {16, 24, 32, 48};
  for (size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(Sizes[I]);
    EXPECT_EQ(Images[I].Width, Sizes[I]);
    EXPECT_EQ(Images[I].Height, Sizes[I]);
    // Transparent corners, an opaque body and smoothed edges in between.
    EXPECT_EQ(Images[I].Pixels.front() >> 24, 0u);
    // More than half must be opaque: over 128 of the 256 pixels at size 16.
    EXPECT_GT(CountAlpha(Images[I], 0xFF), Sizes[I] * Sizes[I] / 2);
    // Strictly fewer than all pixels, so at least one has an alpha between 0 and 0xFF. An image
    // with only hard edges would reach 256 of 256 at size 16 and fail.
    EXPECT_LT(CountAlpha(Images[I], 0) + CountAlpha(Images[I], 0xFF), Sizes[I] * Sizes[I]);
  }
  // Every size loads as itself: none of them is scaled from another.
  for (size_t I = 0; I < 4; ++I) {
    // Asks for the exact size by name and compares with the image decoded straight from the group
    // above.
    HICON Icon = static_cast<HICON>(LoadImage(Module.Handle(), "PackageVelmoran", IMAGE_ICON,
                                              Sizes[I], Sizes[I], LR_DEFAULTCOLOR));
    ASSERT_NE(GetIconImage(Icon), nullptr);
    EXPECT_EQ(GetIconImage(Icon)->Pixels, Images[I].Pixels);
    DestroyIcon(Icon);
  }
}

// The texts are fetched by number, so renumbering the table breaks this test even if the wording
// stays.
TEST_F(PackageResources, TheStringTableHoldsTheTextsOfTheAboutBoxAndTheDialog) {
  EXPECT_EQ(LoadStr(Module.Handle(), 65520),
            "Enables the IDE to handle project specific design packages.");
  EXPECT_EQ(LoadStr(Module.Handle(), 65521), "Required");
  EXPECT_EQ(LoadStr(Module.Handle(), 65522), "Forbidden");
}

TEST_F(PackageResources, TheVersionIsTheProjectsAndTheCopyrightTheBuildSetting) {
  // The size comes first because the caller supplies the buffer; 0 means that no version
  // information was found.
  DWORD Size = GetFileVersionInfoSize(File, nullptr);
  ASSERT_GT(Size, 0u);
  std::vector<uint8_t> Block(Size);
  ASSERT_TRUE(GetFileVersionInfo(File, 0, Size, Block.data()));
  void* Buffer = nullptr;
  UINT Len = 0;
  // The path "\\" selects the fixed part at the root. Buffer then points into Block, so Block must
  // live as long as Info is used.
  ASSERT_TRUE(VerQueryValue(Block.data(), "\\", &Buffer, &Len));
  const auto* Info = static_cast<const VS_FIXEDFILEINFO*>(Buffer);
  const std::string Version = std::to_string(HiWord(Info->dwProductVersionMS)) + "." +
                              std::to_string(LoWord(Info->dwProductVersionMS)) + "." +
                              std::to_string(HiWord(Info->dwProductVersionLS)) + "." +
                              std::to_string(LoWord(Info->dwProductVersionLS));
  // The project's version with its missing parts as 0 ("1.0.5" is 1.0.5.0).
  std::string Expected = VELMORAN_PROJECT_VERSION;
  while (std::count(Expected.begin(), Expected.end(), '.') < 3) Expected += ".0";
  EXPECT_EQ(Version, Expected);
  // Compares major and minor only; the lower half of the file version is not checked here.
  EXPECT_EQ(Info->dwFileVersionMS, Info->dwProductVersionMS);

  // Returns a string value as narrow text, or an empty string if the path is missing or has no
  // characters. It keeps the low byte of each UTF-16 unit, so it suits ASCII values only.
  auto Text = [&](const std::string& Path) {
    void* Value = nullptr;
    UINT Chars = 0;
    if (!VerQueryValue(Block.data(), Path, &Value, &Chars) || Chars == 0) return std::string();
    std::string Ascii;
    // Chars includes the terminating null, which I + 1 < Chars leaves out: with Chars 4, bytes 0,
    // 2 and 4 are read.
    for (UINT I = 0; I + 1 < Chars; ++I) Ascii += static_cast<const char*>(Value)[2 * I];
    return Ascii;
  };
  // The block name is language 0409 followed by code page 04E4, which is 1252 in hexadecimal.
  EXPECT_EQ(Text("\\StringFileInfo\\040904E4\\LegalCopyright"), VELMORAN_COPYRIGHT_TEXT);
  EXPECT_EQ(Text("\\StringFileInfo\\040904E4\\ProductName"), "Package Velmoran");
}

TEST_F(PackageResources, ThePackageInformationNamesThePackageAndItsRequirements) {
  std::vector<uint8_t> Data;
  ASSERT_TRUE(FindFileResourceData(File, RT_PACKAGEINFO, "PACKAGEINFO", Data));
  // The whole text is compared, so the order of the lines and the line end after the last one
  // count as well.
  EXPECT_EQ(std::string(Data.begin(), Data.end()),
            "[Package]\r\n"
            "Name=PackageVelmoran\r\n"
            "Description=Package Velmoran supporting project specific design packages\r\n"
            "RunOnly=0\r\n"
            "IDE=0\r\n"
            "Requires=rtl150.bpl,vcl150.bpl,designide150.bpl\r\n");
}

TEST_F(PackageResources, TheDialogsButtonImagesAreSixSixteenPixelImages) {
  std::vector<TPixelImage> Images;
  ASSERT_TRUE(LoadImageSet(Module.Handle(), RT_RCDATA, "BTNIMAGES", Images));
  ASSERT_EQ(Images.size(), 6u);
  for (const TPixelImage& Image : Images) {
    EXPECT_EQ(Image.Width, 16);
    EXPECT_EQ(Image.Height, 16);
  }
  // Normal, hot and disabled differ, so the states can be told apart.
  EXPECT_NE(Images[0].Pixels, Images[1].Pixels);
  EXPECT_NE(Images[1].Pixels, Images[2].Pixels);
  // The second group of three images; images 2 and 3 belong to different groups and are not
  // compared.
  EXPECT_NE(Images[3].Pixels, Images[4].Pixels);
  EXPECT_NE(Images[4].Pixels, Images[5].Pixels);
}

TEST_F(PackageResources, TheDialogsLayoutIsTheFormFileAsWritten) {
  std::vector<uint8_t> Data;
  ASSERT_TRUE(FindResourceData(Module.Handle(), RT_RCDATA, "TFormPackageVelmoran", Data));
  EXPECT_EQ(Data,
            ReadHostBytes(std::string(VELMORAN_SOURCE_DIR) + "/forms/PackageVelmoran.Form.dfm"));
}
