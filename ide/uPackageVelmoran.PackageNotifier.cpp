// The IDE notifier: construction and teardown in their fixed orders, and the
// dispatch of the IDE's file notifications onto the package handler.
#include "uPackageVelmoran.h"

#include <algorithm>
#include <utility>

#include "PackageVelmoran.Form.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "uPackageVelmoran.Handler.h"

namespace {

// What a destructor could not raise, until the add-in object collects it.
std::exception_ptr& TeardownError() {
  static std::exception_ptr Error;
  return Error;
}

bool HasExtension(const String& FileName, const char* Extension) {
  return SameText(ExtractFileExt(FileName), Extension);
}

}  // namespace

TPackageNotifier* TPackageNotifier::FCurrent = nullptr;

TPackageNotifier::TPackageNotifier(const DelphiInterface<IServiceContainer>& AServiceContainer) {
  try {
    FListOpening = std::make_unique<TStringList>();
    FListOpening->SetDuplicates(dupError);
    FListOpening->SetSorted(true);
    FServiceContainer = AServiceContainer;
    FNotifierDict = std::make_unique<TDictionary<String, int>>();
    FImageList = std::make_unique<TImageList>(nullptr);
    LoadImages();
    FPackageHandler = std::make_unique<TPackageHandler>(FServiceContainer);
    InitProjectNotifiers();
    InstallMenuItem();
    FCurrent = this;
  } catch (...) {
    // No destructor runs after a failed constructor, yet project notifiers may
    // already be attached and the menu item inserted: undo them the same way.
    Teardown();
    throw;
  }
}

TPackageNotifier::~TPackageNotifier() { Teardown(); }

void TPackageNotifier::Teardown() noexcept {
  // A destructor cannot raise: the first error is kept for the add-in object,
  // which raises it once the package's registrations are all taken back. Every
  // step still runs, so no project notifier is left attached to unloaded code.
  if (FCurrent == this) FCurrent = nullptr;
  auto Step = [](auto&& Work) {
    try {
      Work();
    } catch (...) {
      if (!TeardownError()) TeardownError() = std::current_exception();
    }
  };
  if (FNotifierDict && FPackageHandler) Step([this] { CheckOnShutdown(); });
  if (FNotifierDict) Step([this] { RemoveAllNotifiers(); });
  // Project notifiers the IDE has not released yet must not reach this object
  // once it is gone.
  for (TProjectNotifier* Notifier : std::exchange(FProjectNotifiers, {}))
    Notifier->ForgetPackageNotifier();
  FPackageHandler.reset();
  FImageList.reset();
  FNotifierDict.reset();
  FForm.reset();
  FMenuItem.reset();  // leaves the IDE's menu
  FAction.reset();
  FListOpening.reset();
}

std::exception_ptr TPackageNotifier::TakeTeardownError() {
  return std::exchange(TeardownError(), nullptr);
}

void TPackageNotifier::FileNotification(TOTAFileNotification NotifyCode, const String& FileName,
                                        bool& /*Cancel*/) {
  switch (NotifyCode) {
    case ofnFileOpening:
      HandleFileOpening(FileName);
      break;
    case ofnFileOpened:
      HandleFileOpened(FileName);
      AttachNotifier(FileName);
      break;
    case ofnFileClosing:
      HandleFileClosing(FileName);
      break;
    case ofnActiveProjectChanged:
      HandleActiveProjectChanged(FileName);
      break;
    default:
      break;
  }
}

void TPackageNotifier::BeforeCompile(const DelphiInterface<IOTAProject>& /*Project*/,
                                     bool& /*Cancel*/) {}

void TPackageNotifier::AfterCompile(bool /*Succeeded*/) {}

void TPackageNotifier::HandleFileOpening(const String& FileName) {
  if (HasExtension(FileName, ".dproj") || HasExtension(FileName, ".groupproj"))
    FListOpening->Add(FileName);
}

void TPackageNotifier::HandleFileOpened(const String& FileName) {
  int Index = -1;
  if (FListOpening->Find(FileName, Index)) FListOpening->Delete(Index);
}

void TPackageNotifier::HandleFileClosing(const String& FileName) {
  // While a group opens, the IDE closes what was open before; those closes
  // are not the user leaving the active project.
  if (FListOpening->GetCount() > 0) return;
  if (FileName != FLastProject) return;
  FPackageHandler->HandleProjectClose(FileName);
  FLastProject.clear();
}

void TPackageNotifier::HandleActiveProjectChanged(const String& FileName) {
  if (FileName == FLastProject) return;
  FLastProject = FileName;
  FPackageHandler->HandleProjectChange(FileName);
}

void TPackageNotifier::CheckOnShutdown() {
  if (FNotifierDict->GetCount() == 0) {
    FPackageHandler->CheckLastUnloaded();
    return;
  }
  // Projects stay open, so this is no shutdown: the add-in is being unloaded
  // from a running IDE. The packages it took out for the active project have
  // lost their Known Packages values, and nothing after this would ever bring
  // them back, so the project's changes are undone as when it is left.
  FPackageHandler->HandleProjectClose(FLastProject);
}

DelphiInterface<INTAServices> TPackageNotifier::GetNTAServices() {
  return FServiceContainer->GetNTAServices();
}

DelphiInterface<IOTAModuleServices> TPackageNotifier::GetOTAModuleServices() {
  return FServiceContainer->GetOTAModuleServices();
}

DelphiInterface<IOTAPackageServices> TPackageNotifier::GetOTAPackageServices() {
  return FServiceContainer->GetOTAPackageServices();
}

DelphiInterface<IOTAServices> TPackageNotifier::GetOTAServices() {
  return FServiceContainer->GetOTAServices();
}
