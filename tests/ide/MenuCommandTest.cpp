// The Project-menu command: where it stands, how it looks, when it is enabled,
// and the options dialog it opens, worked by a driver standing for the user.
#include "AddinMachine.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "Vcl.Forms.h"
#include "Vcl.ImgList.h"
#include "Vcl.StdCtrls.h"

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

// What the user saw in the dialog and then did.
struct Shown {
  TCustomForm* Form = nullptr;
  String DefaultPath;
  String Required;
  String Forbidden;
};

template <class T>
T* Component(TCustomForm& Form, const char* Name) {
  auto* Found = dynamic_cast<T*>(Form.FindComponent(Name));
  EXPECT_NE(Found, nullptr) << Name;
  return Found;
}

class OptionsDialog : public AddinMachine {
 protected:
  void SetUp() override {
    AddinMachine::SetUp();
    // Not the canonical form, so that a save shows in the file.
    Builder->WriteFile("C:\\Work\\One.velmrn", "[Forbidden]\r\n" + std::string(AlphaPath) +
                                                   "\r\n[Settings]\r\nDefaultPath=Bpl\r\n");
    IDE->Open(OnePath);
    SetFileFaultHook([Writes = Writes](const String& FileName, bool ForWrite) {
      if (ForWrite && SameText(ExtractFileName(FileName), "One.velmrn")) ++*Writes;
      return 0;
    });
  }

  // Chooses the command; Act works the dialog once it is up.
  Shown Invoke(const std::function<void(TCustomForm&)>& Act) {
    Shown Seen;
    TModalDriverFunc Driver([&](TCustomForm& Form) {
      Seen.Form = &Form;
      Seen.DefaultPath = Component<TEdit>(Form, "edtDefaultPath")->GetText();
      Seen.Required = Component<TMemo>(Form, "memRequired")->GetLines()->GetCommaText();
      Seen.Forbidden = Component<TMemo>(Form, "memForbidden")->GetLines()->GetCommaText();
      Act(Form);
    });
    TModalDriverScope Scope(&Driver);
    IDE->InvokeMenu("Package Velmoran");
    return Seen;
  }

  static void Press(TCustomForm& Form, const char* Button) {
    Component<TButton>(Form, Button)->Click();
  }

  std::string SettingsFile() const { return Builder->ReadFile("C:\\Work\\One.velmrn"); }

  // Whole-file writes of the project's settings file since the project was
  // opened: the content alone cannot tell one save from two of the same text.
  int SettingsWrites() const { return *Writes; }

  void TearDown() override {
    SetFileFaultHook(nullptr);
    AddinMachine::TearDown();
  }

 private:
  std::shared_ptr<int> Writes = std::make_shared<int>(0);
};

TEST_F(OptionsDialog, ShowsTheActiveProjectsSettingsAndOKWithoutEditsSavesThem) {
  Shown Seen = Invoke([](TCustomForm& Form) { Press(Form, "btnOK"); });
  ASSERT_NE(Seen.Form, nullptr);
  EXPECT_EQ(Seen.DefaultPath, "Bpl");
  EXPECT_EQ(Seen.Required, "");
  EXPECT_EQ(Seen.Forbidden, AlphaPath);
  EXPECT_EQ(SettingsFile(),
            "[Settings]\r\nDefaultPath=Bpl\r\n\r\n[Required]\r\n\r\n[Forbidden]\r\n" +
                std::string(AlphaPath) + "\r\n\r\n");
  EXPECT_EQ(SettingsWrites(), 1);
  ExpectNoErrorRaised();
}

TEST_F(OptionsDialog, OKSavesOnceAndASaveThatFailsIsReportedWithTheOldFileKept) {
  const std::string Before = SettingsFile();
  SetFailNextAtomicRenames(1);  // a second save would go through
  Invoke([](TCustomForm& Form) { Press(Form, "btnOK"); });
  SetFailNextAtomicRenames(0);
  auto Errors = Events(TTraceKind::Error);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Subject, "EFCreateError");
  EXPECT_NE(Errors[0].Detail.find("One.velmrn"), String::npos) << Errors[0].Detail;
  EXPECT_EQ(SettingsFile(), Before);
}

// The edits stay with the handler after a save that failed, so the user sees
// them again and a second OK writes them.
TEST_F(OptionsDialog, EditsWhoseSaveFailedAreShownAgainAndTheNextOKSavesThem) {
  SetFailNextAtomicRenames(1);
  Invoke([](TCustomForm& Form) {
    Component<TEdit>(Form, "edtDefaultPath")->SetText("C:\\Typed");
    Press(Form, "btnOK");
  });
  SetFailNextAtomicRenames(0);
  ASSERT_EQ(Events(TTraceKind::Error).size(), 1u);

  Shown Again = Invoke([](TCustomForm& Form) { Press(Form, "btnOK"); });
  EXPECT_EQ(Again.DefaultPath, "C:\\Typed");
  EXPECT_NE(SettingsFile().find("DefaultPath=C:\\Typed\r\n"), std::string::npos) << SettingsFile();
  EXPECT_EQ(Events(TTraceKind::Error).size(), 1u);
}

TEST_F(OptionsDialog, EditsConfirmedWithOKAreSavedAndTakeEffectAtTheNextSwitch) {
  Invoke([](TCustomForm& Form) {
    Component<TMemo>(Form, "memForbidden")->GetLines()->SetText(BetaPath);
    Press(Form, "btnOK");
  });
  EXPECT_NE(SettingsFile().find(BetaPath), std::string::npos) << SettingsFile();
  EXPECT_EQ(SettingsFile().find(AlphaPath), std::string::npos) << SettingsFile();
  IDE->Close(OnePath);
  IDE->ClearTrace();
  IDE->Open(OnePath);
  EXPECT_EQ(PackageMoves(), (std::vector<std::string>{"unload dclBeta.bpl"}));
  ExpectNoErrorRaised();
}

TEST_F(OptionsDialog, CancelLeavesSettingsAndFileAloneAndTheNextShowIsRefilled) {
  const std::string Before = SettingsFile();
  Shown First = Invoke([](TCustomForm& Form) {
    Component<TEdit>(Form, "edtDefaultPath")->SetText("C:\\Typed");
    Press(Form, "btnCancel");
  });
  EXPECT_EQ(SettingsFile(), Before);

  Shown Second = Invoke([](TCustomForm& Form) { Form.Close(); });
  EXPECT_EQ(Second.Form, First.Form);  // the same dialog, kept for reuse
  EXPECT_EQ(Second.DefaultPath, "Bpl");
  EXPECT_EQ(SettingsFile(), Before);
  EXPECT_EQ(SettingsWrites(), 0);
  ExpectNoErrorRaised();
}

}  // namespace
}  // namespace addin_test
