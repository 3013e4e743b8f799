// The Project-menu command: where it stands, how it looks, when it is enabled.
#include "AddinMachine.h"
#include "Vcl.ImgList.h"

namespace addin_test {
namespace {

using MenuCommand = AddinMachine;

struct Found {
  TMenuEntry Entry;
  TMenuEntry Next;
};

// The command's line of the Project menu and the line after it.
bool FindCommand(const std::vector<TMenuEntry>& Menu, Found& Out) {
  for (size_t I = 0; I + 1 < Menu.size(); ++I)
    if (Menu[I].Caption == "Package Velmoran") {
      Out = {Menu[I], Menu[I + 1]};
      return true;
    }
  return false;
}

TEST_F(MenuCommand, StandsDirectlyAboveTheProjectOptionsWithTheAddinsIcon) {
  Found Command;
  ASSERT_TRUE(FindCommand(IDE->ProjectMenu(), Command));
  EXPECT_EQ(Command.Next.Name, "ProjectOptionsItem");
  EXPECT_EQ(Command.Entry.Depth, Command.Next.Depth);

  IDE->Quit();
  IDE->Start();
  auto Images = Events(TTraceKind::ImagesAdd);
  ASSERT_EQ(Images.size(), 1u);
  EXPECT_EQ(Images[0].Subject, "PackageVelmoran");
  ASSERT_TRUE(FindCommand(IDE->ProjectMenu(), Command));
  ASSERT_GE(Command.Entry.ImageIndex, 0);
  EXPECT_EQ(Images[0].Detail, IntToStr(Command.Entry.ImageIndex) + "+1");
  const TPixelImage& Icon = IDE->ImageList()->GetImage(Command.Entry.ImageIndex);
  EXPECT_EQ(Icon.Width, 16);
  EXPECT_EQ(Icon.Height, 16);
}

TEST_F(MenuCommand, IsEnabledExactlyWhileAProjectIsActive) {
  Found Command;
  ASSERT_TRUE(FindCommand(IDE->ProjectMenu(), Command));
  EXPECT_FALSE(Command.Entry.Enabled);
  IDE->Open(OnePath);
  ASSERT_TRUE(FindCommand(IDE->ProjectMenu(), Command));
  EXPECT_TRUE(Command.Entry.Enabled);
  IDE->Close(OnePath);
  ASSERT_TRUE(FindCommand(IDE->ProjectMenu(), Command));
  EXPECT_FALSE(Command.Entry.Enabled);
}

}  // namespace
}  // namespace addin_test
