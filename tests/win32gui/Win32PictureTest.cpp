// Pictures of the dialog as the Windows build's screenshot line saves them:
// the size, the hint in the system's grey, and each button's image at its
// left margin. The window is drawn without being shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Screenshot.h"
#include "Win32Graphics.h"
#include "Win32Screenshot.h"
#include "Win32TestSupport.h"

namespace fs = std::filesystem;

namespace {

uint32_t Rgb(COLORREF C) {
  return 0xFF000000u | (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

uint32_t At(const TPixelImage& P, int X, int Y) {
  return P.Pixels[static_cast<size_t>(Y) * P.Width + X];
}

// Where in the area the opaque pixels of Image are drawn exactly; -1, -1 when
// nowhere.
POINT FindImage(const TPixelImage& Picture, const RECT& Area, const TPixelImage& Image) {
  for (int Y = Area.top; Y + Image.Height <= Area.bottom; ++Y)
    for (int X = Area.left; X + Image.Width <= Area.right; ++X) {
      bool Match = true;
      int Opaque = 0;
      for (int I = 0; Match && I < Image.Width * Image.Height; ++I) {
        const uint32_t P = Image.Pixels[static_cast<size_t>(I)];
        if ((P >> 24) != 0xFF) continue;
        ++Opaque;
        Match = At(Picture, X + I % Image.Width, Y + I / Image.Width) == P;
      }
      if (Match && Opaque > 0) return {X, Y};
    }
  return {-1, -1};
}

// The control's window in the form's client area.
RECT InForm(const TCustomForm& Form, const TControl* Control, int Dpi) {
  int X = 0, Y = 0;
  for (const TControl* C = Control; C && C != &Form; C = C->GetParent()) {
    X += C->GetLeft();
    Y += C->GetTop();
    // Past the etched bevel of the panel it sits in.
    if (C->GetParent() != &Form && C->GetParent()->GetBevelKind() != bkNone) {
      X += 2;
      Y += 2;
    }
  }
  return {Scaled(X, Dpi), Scaled(Y, Dpi), Scaled(X + Control->GetWidth(), Dpi),
          Scaled(Y + Control->GetHeight(), Dpi)};
}

std::string ReadAll(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

uint32_t Be32(const std::string& S, size_t At) {
  return (static_cast<uint8_t>(S[At]) << 24) | (static_cast<uint8_t>(S[At + 1]) << 16) |
         (static_cast<uint8_t>(S[At + 2]) << 8) | static_cast<uint8_t>(S[At + 3]);
}

class Win32Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    Form->SetDefaultPath("");
    Form->Show();
  }
  void TearDown() override { Form->Hide(); }
  std::unique_ptr<TFormPackageVelmoran> Form = std::make_unique<TFormPackageVelmoran>(nullptr);
};

TEST_F(Win32Picture, IsSavedAsAPngOfTheClientArea) {
  // The suite keeps the picture for the README.
  const fs::path File = fs::path(VELMORAN_BUILD_DIR) / "docs" / "dialog-win32.png";
  fs::create_directories(File.parent_path());
  SaveFormPicture(*Form, File.string());
  const std::string Png = ReadAll(File);
  ASSERT_GT(Png.size(), 33u);
  EXPECT_EQ(Png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(Png.substr(12, 4), "IHDR");
  EXPECT_EQ(Be32(Png, 16), 538u);
  EXPECT_EQ(Be32(Png, 20), 462u);
}

TEST_F(Win32Picture, ShowsTheHintInTheSystemsGreyWhileThePathBoxIsEmpty) {
  const TPixelImage Picture = FormPicture(*Form);
  const RECT Box = InForm(*Form, Form->edtDefaultPath, 96);
  const uint32_t Grey = Rgb(GetSysColor(COLOR_GRAYTEXT));
  int GreyPixels = 0, Dark = 0;
  for (int Y = Box.top + 2; Y < Box.bottom - 2; ++Y)
    for (int X = Box.left + 2; X < Box.right - 2; ++X) {
      GreyPixels += At(Picture, X, Y) == Grey;
      Dark += (At(Picture, X, Y) & 0xFFFFFF) == 0;
    }
  EXPECT_GT(GreyPixels, 20);
  EXPECT_EQ(Dark, 0);

  Form->SetDefaultPath("C:\\Lib");
  const TPixelImage Typed = FormPicture(*Form);
  GreyPixels = 0;
  for (int Y = Box.top + 2; Y < Box.bottom - 2; ++Y)
    for (int X = Box.left + 2; X < Box.right - 2; ++X) GreyPixels += At(Typed, X, Y) == Grey;
  EXPECT_EQ(GreyPixels, 0);
}

TEST_F(Win32Picture, ShowsEachButtonsImageAtItsLeftMargin) {
  const TPixelImage Picture = FormPicture(*Form);
  for (const TButton* Button : {Form->btnOK, Form->btnCancel}) {
    SCOPED_TRACE(Button->GetName());
    const RECT Area = InForm(*Form, Button, 96);
    const POINT Found =
        FindImage(Picture, Area, Form->btnImages->GetImage(Button->GetImageIndex()));
    ASSERT_GE(Found.x, 0);
    // The margin, inside the button's own frame.
    const int Margin = Found.x - Area.left - Button->GetImageMargins().Left;
    EXPECT_GE(Margin, 0);
    EXPECT_LE(Margin, 4);
    // Centred across the height.
    EXPECT_NEAR(Found.y - Area.top, (28 - 16) / 2.0, 1);
  }
}

TEST_F(Win32Picture, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  const fs::path Dir = fs::path(VELMORAN_BUILD_DIR) / "no such directory";
  EXPECT_THROW(SaveFormPicture(*Form, (Dir / "dialog.png").string()), EFCreateError);
  EXPECT_FALSE(fs::exists(Dir));
}

}  // namespace
