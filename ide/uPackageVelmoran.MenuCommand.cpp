// The Project-menu command "Package Velmoran": its icon in the IDE's image
// list, its place above the project options, and the options dialog it opens.
#include "uPackageVelmoran.h"

#include "PackageVelmoran.Form.h"
#include "System.SysUtils.Exceptions.h"
#include "uPackageVelmoran.Consts.h"
#include "uPackageVelmoran.Handler.h"

namespace {
constexpr const char* OptionsItemName = "ProjectOptionsItem";
}  // namespace

TAction* TPackageNotifier::GetAction() {
  if (!FAction) FAction = std::make_unique<TAction>(nullptr);
  return FAction.get();
}

TFormPackageVelmoran* TPackageNotifier::GetForm() {
  if (!FForm) FForm = std::make_unique<TFormPackageVelmoran>(nullptr);
  return FForm.get();
}

TMenuItem* TPackageNotifier::GetMenuItem() {
  if (!FMenuItem) FMenuItem = std::make_unique<TMenuItem>(nullptr);
  return FMenuItem.get();
}

void TPackageNotifier::LoadImages() {
  TIcon Icon;
  // From this package's own module, not the IDE's executable; the loader picks
  // the image of the group that fits the list's size best.
  Icon.SetHandle(
      static_cast<HICON>(LoadImage(HInstance(), AddinName, IMAGE_ICON, FImageList->GetWidth(),
                                   FImageList->GetHeight(), LR_DEFAULTCOLOR)));
  FImageList->AddIcon(Icon);
}

void TPackageNotifier::InstallMenuItem() {
  FImageIndexOffset =
      OfferedService(GetNTAServices(), "INTAServices")->AddImages(FImageList.get(), AddinName);
  GetAction()->SetCaption(AddinCaption);
  GetAction()->SetImageIndex(FImageIndexOffset);
  GetAction()->OnExecute = [this](TObject* Sender) { ActionExecute(Sender); };
  GetAction()->OnUpdate = [this](TObject* Sender) { ActionUpdate(Sender); };
  GetMenuItem()->SetAction(GetAction());
  OfferedService(GetNTAServices(), "INTAServices")
      ->AddActionMenu(OptionsItemName, GetAction(), GetMenuItem(), false, false);
}

void TPackageNotifier::ActionUpdate(TObject* Sender) {
  auto* Action = dynamic_cast<TAction*>(Sender);
  if (!Action) throw EInvalidCast("Invalid class typecast");
  Action->SetEnabled(static_cast<bool>(
      OfferedService(GetOTAModuleServices(), "IOTAModuleServices")->GetActiveProject()));
}

void TPackageNotifier::ActionExecute(TObject* /*Sender*/) {
  // Disabled without an active project (ActionUpdate). The handler holds the
  // last settings it read, which are another project's when the active one's
  // could not be read: those are read again, and an error is shown instead of
  // a dialog whose OK would save them over another project's file.
  DelphiInterface<IOTAProject> Project =
      OfferedService(GetOTAModuleServices(), "IOTAModuleServices")->GetActiveProject();
  if (!Project) return;
  FPackageHandler->UseSettingsOf(Project->GetFileName());
  GetForm()->SetDefaultPath(FPackageHandler->GetDefaultPath());
  GetForm()->SetListRequired(FPackageHandler->GetListRequired());
  GetForm()->SetListForbidden(FPackageHandler->GetListForbidden());
  if (GetForm()->ShowModal() != mrOk) return;
  FPackageHandler->SetDefaultPath(GetForm()->GetDefaultPath());
  FPackageHandler->SetListRequired(GetForm()->GetListRequired());
  FPackageHandler->SetListForbidden(GetForm()->GetListForbidden());
  FPackageHandler->ConfigChanged();
}
