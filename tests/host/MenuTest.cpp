// The Project menu, the image list, the About box and the splash screen as an
// add-in uses them.
#include "HostFixture.h"
#include "Vcl.Graphics.h"

using ::testing::ElementsAre;

namespace {

// An entry without a component name is listed by its caption, which is how "My Command" appears
// among the IDE's named items.
std::vector<String> Names(const std::vector<TMenuEntry>& Entries) {
  std::vector<String> Result;
  for (const TMenuEntry& E : Entries) Result.push_back(E.Name.empty() ? E.Caption : E.Name);
  return Result;
}

DelphiInterface<INTAServices> NTAServices() {
  DelphiInterface<INTAServices> S;
  Supports<INTAServices>(BorlandIDEServices, S);
  return S;
}

}  // namespace

TEST_F(THostTest, ActionMenuGoesRightBeforeItsItemAndFollowsItsAction) {
  BuildDefaultMachine();
  Machine().AddProject("C:\\W\\A.dproj");
  StartIDE();
  TImageList Mine;
  TPixelImage Red;
  Red.Width = Red.Height = 16;
  // 16 by 16 pixels make 256 values.
  Red.Pixels.assign(256, 0x80FF0000u);
  Mine.AddImage(Red);
  int First = NTAServices()->AddImages(&Mine, "Mine");
  // The added image goes to the end of the IDE's list, so with a single image the index returned
  // is the last one.
  EXPECT_EQ(First, IDE().ImageList()->GetCount() - 1);
  EXPECT_EQ(IDE().ImageList()->GetImage(First).Pixels[0], 0x80FF0000u);

  TAction Action;
  int Updates = 0, Runs = 0;
  Action.SetCaption("My Command");
  Action.SetImageIndex(First);
  // The sender is the action itself. Its enabled state follows whether a project is active, which
  // the checks before and after Open rely on.
  Action.OnUpdate = [&](TObject* Sender) {
    ++Updates;
    static_cast<TAction*>(Sender)->SetEnabled(IDE().ActiveProject() != "");
  };
  Action.OnExecute = [&](TObject*) { ++Runs; };
  // Created with new so that it can be deleted while the IDE is still running, further down. The
  // action is a local and outlives it.
  auto* Item = new TMenuItem();
  Item->SetAction(&Action);
  NTAServices()->AddActionMenu("ProjectOptionsItem", &Action, Item, false, false);

  std::vector<TMenuEntry> Menu = IDE().ProjectMenu();
  EXPECT_THAT(Names(Menu), ElementsAre("ProjectAddItem", "ProjectRemoveItem", "ProjectBuildItem",
                                       "My Command", "ProjectOptionsItem"));
  EXPECT_EQ(Menu[3].ImageIndex, First);
  EXPECT_FALSE(Menu[3].Enabled);  // the update handler ran before showing
  EXPECT_FALSE(Menu[4].Enabled);  // the IDE's own need a project too
  // Invoking a disabled item raises an error and does not reach OnExecute.
  EXPECT_THROW(IDE().InvokeMenu("My Command"), EIDECommandError);
  EXPECT_EQ(Runs, 0);
  IDE().Open("C:\\W\\A.dproj");
  IDE().InvokeMenu("my command");
  EXPECT_EQ(Runs, 1);
  // A lower bound: the menu was shown once and invoked twice by now, and further updates would do
  // no harm.
  EXPECT_GE(Updates, 3);
  EXPECT_TRUE(IDE().ProjectMenu()[3].Enabled);

  delete Item;  // freeing the item takes it out of the menu
  EXPECT_EQ(IDE().ProjectMenu().size(), 4u);
}

TEST_F(THostTest, ActionMenuPlacesAfterAndAsChildAndReportsAMissingItem) {
  BuildDefaultMachine();
  StartIDE();
  TAction After, Child, Lost;
  After.SetCaption("After Build");
  Child.SetCaption("Child");
  Lost.SetCaption("Lost");
  TMenuItem AfterItem, ChildItem, LostItem;
  NTAServices()->AddActionMenu("ProjectBuildItem", &After, &AfterItem, true, false);
  // The last two flags choose the place: after the named item, or as its child. Child is added
  // second yet listed before "After Build", because a child follows its parent directly, one level
  // deeper.
  NTAServices()->AddActionMenu("ProjectBuildItem", &Child, &ChildItem, false, true);
  NTAServices()->AddActionMenu("NoSuchItem", &Lost, &LostItem, false, false);
  // A missing item raises no exception; the failure is found in the trace. It is read at once,
  // while that call is still the last entry.
  EXPECT_FALSE(IDE().Trace().back().Ok);
  std::vector<TMenuEntry> Menu = IDE().ProjectMenu();
  EXPECT_THAT(Names(Menu), ElementsAre("ProjectAddItem", "ProjectRemoveItem", "ProjectBuildItem",
                                       "Child", "After Build", "ProjectOptionsItem"));
  EXPECT_EQ(Menu[3].Depth, 1);
  IDE().Quit();  // the items stay ours to free
}

TEST_F(THostTest, AboutBoxAndSplashKeepCopiesOfTheirImages) {
  BuildDefaultMachine();
  StartIDE();
  int Index = 0;
  {
    // The bitmap is destroyed at the end of this block, before the entries are looked at, so an
    // entry that merely kept the handle would not pass.
    TBitmap Bitmap(2, 2);
    Bitmap.SetPixel(1, 1, 0x7F00FF00u);
    SplashScreenServices->AddPluginBitmap("Splashy", Bitmap.GetHandle());
    DelphiInterface<IOTAAboutBoxServices> About;
    ASSERT_TRUE(Supports<IOTAAboutBoxServices>(BorlandIDEServices, About));
    Index = About->AddPluginInfo("Title", "Line 1\r\n\r\nLine 2", Bitmap.GetHandle());
  }
  ASSERT_EQ(IDE().AboutEntries().size(), 1u);
  EXPECT_EQ(IDE().AboutEntries()[0].Description, "Line 1\r\n\r\nLine 2");
  // Pixel (1, 1) of an image two wide is at 1 * 2 + 1 = 3.
  EXPECT_EQ(IDE().AboutEntries()[0].Image.Pixels[3], 0x7F00FF00u);
  ASSERT_EQ(IDE().SplashEntries().size(), 1u);
  EXPECT_EQ(IDE().SplashEntries()[0].Image.Width, 2);
  DelphiInterface<IOTAAboutBoxServices> About;
  Supports<IOTAAboutBoxServices>(BorlandIDEServices, About);
  About->RemovePluginInfo(Index);
  EXPECT_TRUE(IDE().AboutEntries().empty());
  // Removing the About entry leaves the splash entry alone, though both were made from the same
  // bitmap.
  EXPECT_EQ(IDE().SplashEntries().size(), 1u);
}
