// Pictures of the options dialog, as the session's screenshot line saves
// them: the size and resolution, and the pixels of the hint, the captions and
// the button images.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QFontMetrics>
#include <filesystem>

#include "QtControlWidgets.h"
#include "QtFormView.h"
#include "QtGraphics.h"
#include "QtTestSupport.h"
#include "Screenshot.h"

namespace fs = std::filesystem;

namespace {

const QRgb Face = 0xFFF0F0F0;
const QRgb BoxWhite = 0xFFFFFFFF;

// The picture of the dialog as shipped, which the suite keeps for the README,
// read back from the file it saved.
QImage SavedPicture(TFormPackageVelmoran& Form) {
  const fs::path File = fs::path(VELMORAN_BUILD_DIR) / "docs" / "dialog.png";
  fs::create_directories(File.parent_path());
  SaveFormPicture(Form, File.string());
  QImage Picture;
  EXPECT_TRUE(Picture.load(QString::fromStdString(File.string()), "PNG"));
  return Picture.convertToFormat(QImage::Format_ARGB32);
}

// The window rectangle of a control's widget.
QRect InWindow(const TQtFormView& View, const TControl* Control) {
  const QWidget* W = View.WidgetOf(Control);
  return QRect(W->mapTo(View.Window(), QPoint(0, 0)), W->size());
}

// Where in Area the opaque pixels of Image are drawn exactly; null when nowhere.
QPoint FindImage(const QImage& Picture, const QRect& Area, const TPixelImage& Image) {
  for (int Y = Area.top(); Y + Image.Height <= Area.bottom() + 1; ++Y)
    for (int X = Area.left(); X + Image.Width <= Area.right() + 1; ++X) {
      bool Match = true;
      int Opaque = 0;
      for (int I = 0; Match && I < Image.Width * Image.Height; ++I) {
        const uint32_t P = Image.Pixels[static_cast<size_t>(I)];
        if ((P >> 24) != 0xFF) continue;
        ++Opaque;
        Match = Picture.pixel(X + I % Image.Width, Y + I / Image.Width) == P;
      }
      if (Match && Opaque > 0) return {X, Y};
    }
  return {};
}

class DialogPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = ShippedDialog();
    Form->Show();
  }
  void TearDown() override { Form->Hide(); }
  std::unique_ptr<TFormPackageVelmoran> Form;
};

}  // namespace

TEST_F(DialogPicture, IsTheClientAreaAt96PixelsPerInch) {
  const QImage Picture = SavedPicture(*Form);
  EXPECT_EQ(Picture.size(), QSize(538, 462));
  EXPECT_NEAR(Picture.dotsPerMeterX() * 0.0254, 96, 0.1);
  EXPECT_NEAR(Picture.dotsPerMeterY() * 0.0254, 96, 0.1);
  // The dialog's face, not a blank or transparent image.
  EXPECT_EQ(Picture.pixel(300, 5), Face);
}

TEST_F(DialogPicture, ShowsTheHintGreyedInTheEmptyPathBoxAndTextInstead) {
  TQtFormView View(*Form);
  const QRect Box = InWindow(View, Form->edtDefaultPath).adjusted(3, 3, -3, -3);
  const QFontMetrics Metrics(View.WidgetOf(Form->edtDefaultPath)->font());
  const TInk Hint = InkIn(View.Grab(), Box, BoxWhite);
  ASSERT_GT(Hint.Count, 0);
  // Grey, not the text's black; and as wide as the hint's own text.
  EXPECT_GE(Hint.Darkest, 90);
  EXPECT_NEAR(Hint.Extent.width(), Metrics.horizontalAdvance("$(PROJECTDIR)"), 4);
  EXPECT_LT(Hint.Extent.left() - Box.left(), 6);

  Form->SetDefaultPath("C:\\Bpl");
  View.Refresh();
  const TInk Text = InkIn(View.Grab(), Box, BoxWhite);
  EXPECT_LT(Text.Darkest, 60);
  EXPECT_NEAR(Text.Extent.width(), Metrics.horizontalAdvance("C:\\Bpl"), 4);
}

TEST_F(DialogPicture, ShowsTheCaptionsWhereTheLabelsAre) {
  TQtFormView View(*Form);
  const QImage Picture = View.Grab();
  const QFontMetrics Metrics(View.WidgetOf(Form->lblRequired)->font());
  const struct {
    const TLabel* Label;
    const char* Caption;
  } Labels[] = {{Form->lblDefaultPath, "Default path:"},
                {Form->lblRequired, "Required"},
                {Form->lblForbidden, "Forbidden"}};
  for (const auto& L : Labels) {
    SCOPED_TRACE(L.Caption);
    const QRect Area = InWindow(View, L.Label);
    const TInk Ink = InkIn(Picture, Area, Face);
    ASSERT_GT(Ink.Count, 0);
    EXPECT_LT(Ink.Darkest, 60);
    // The whole caption, not cut off at the label's edge: "Default path:"
    // fits its 64 pixels in front of its box in Tahoma, not in a wider face.
    EXPECT_LE(Metrics.horizontalAdvance(L.Caption), L.Label->GetWidth());
    EXPECT_NEAR(Ink.Extent.width(), Metrics.horizontalAdvance(L.Caption), 4);
    EXPECT_LT(Ink.Extent.left() - Area.left(), 3);
  }
}

// A list box shows a scroll bar beneath only for an entry it cannot show
// whole: the bar's track is the face colour, the box's own background white.
TEST_F(DialogPicture, AListBoxHasAScrollBarOnlyWhenAnEntryDoesNotFit) {
  const struct {
    const char* Name;
    std::vector<String> Entries;
    bool Bar;
  } Cases[] = {
      {"entries that fit",
       {"Packages\\dclTesseraGrid4_150.bpl", "abcdefghijklmnopqrstuvwxyz"},
       false},
      {"one too long for the box", {String(120, 'x') + ".bpl"}, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStringList Lines;
    for (const String& Line : C.Entries) Lines.Add(Line);
    Form->SetListRequired(&Lines);
    TQtFormView View(*Form);
    const QImage Picture = View.Grab();
    const QRect Box = InWindow(View, Form->memRequired);
    // Just above the bottom edge, in the middle, where a bar's track would be.
    const QRgb Bottom = Picture.pixel(Box.center().x(), Box.bottom() - 8);
    EXPECT_EQ(Bottom != BoxWhite, C.Bar);
  }
}

TEST_F(DialogPicture, ShowsEachButtonsImageAtItsLeftMargin) {
  TQtFormView View(*Form);
  const QImage Picture = View.Grab();
  const struct {
    const TButton* Button;
    int Image;
  } Buttons[] = {{Form->btnOK, 0}, {Form->btnCancel, 3}};
  for (const auto& B : Buttons) {
    SCOPED_TRACE(B.Button->GetName());
    const QRect Area = InWindow(View, B.Button);
    const QPoint At = FindImage(Picture, Area, Form->btnImages->GetImage(B.Image));
    ASSERT_FALSE(At.isNull()) << "image " << B.Image << " is not drawn on the button";
    // 4 pixels of margin inside the button's frame, centred in its height.
    EXPECT_GE(At.x() - Area.left(), 4);
    EXPECT_LE(At.x() - Area.left(), 7);
    const int Middle = (Area.height() - 16) / 2;  // a 16-pixel image centred
    EXPECT_NEAR(At.y() - Area.top(), Middle, 1);
  }
}

TEST_F(DialogPicture, ButtonsShowTheirHotAndDisabledImages) {
  TQtFormView View(*Form);
  auto* OK = dynamic_cast<TQtButton*>(View.WidgetOf(Form->btnOK));
  auto* Cancel = dynamic_cast<TQtButton*>(View.WidgetOf(Form->btnCancel));
  ASSERT_TRUE(OK && Cancel);
  EXPECT_EQ(OK->ShownImageIndex(), 0);
  EXPECT_EQ(Cancel->ShownImageIndex(), 3);
  QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(OK, &Enter);
  EXPECT_EQ(OK->ShownImageIndex(), 1);
  QEvent Leave(QEvent::Leave);
  QCoreApplication::sendEvent(OK, &Leave);
  EXPECT_EQ(OK->ShownImageIndex(), 0);
  Form->btnCancel->SetEnabled(false);
  View.Refresh();
  EXPECT_EQ(Cancel->ShownImageIndex(), 5);
}

TEST_F(DialogPicture, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  const fs::path Dir = fs::path(VELMORAN_BUILD_DIR) / "docs" / "no such folder";
  const String File = (Dir / "dialog.png").string();
  try {
    SaveFormPicture(*Form, File);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& E) {
    EXPECT_NE(E.GetMessage().find("Cannot create file \"" + File + "\"."), String::npos)
        << E.GetMessage();
  }
  EXPECT_FALSE(fs::exists(Dir));
}
