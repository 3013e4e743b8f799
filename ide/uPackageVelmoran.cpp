// The add-in object: registration with the IDE and its taking back, the
// splash and About images, title, version and description.
#include "uPackageVelmoran.h"

#include <cstdint>
#include <utility>

#include "System.SysUtils.Strings.h"
#include "uPackageVelmoran.Consts.h"

#ifndef VELMORAN_COPYRIGHT
#define VELMORAN_COPYRIGHT "Copyright the PackageVelmoran authors"
#endif

namespace {
constexpr int SplashImageSize = 24;
constexpr int AboutImageSize = 48;
}  // namespace

TPackageVelmoran* TPackageVelmoran::FInstance = nullptr;

TPackageVelmoran::TPackageVelmoran() {
  try {
    if (SplashScreenServices) {
      HBITMAP Splash = GetSplashBitmap()->GetHandle();
      SplashScreenServices->AddPluginBitmap(GetTitle(), Splash);
    }

    HBITMAP About = GetAboutBitmap()->GetHandle();
    String Description = GetDescription();
    String Title = GetTitle();
    FPluginInfoID = OfferedService(GetOTAAboutBoxServices(), "IOTAAboutBoxServices")
                        ->AddPluginInfo(Title, Description, About);

    // The notifier's own construction does the real start-up work (handler,
    // project notifiers, menu command). Once AddNotifier has it, the IDE's
    // reference is the only one: the local one goes at the end of this block.
    DelphiInterface<IOTAIDENotifier> Notifier(new TPackageNotifier(GetServiceContainer()));
    FPackageNotifierID = OfferedService(GetOTAServices(), "IOTAServices")->AddNotifier(Notifier);
  } catch (...) {
    // A destructor does not run after a failed constructor; take back what was
    // registered so the IDE is not left holding entries into unloaded code.
    // The construction error is the one the IDE is told about.
    (void)Unregister();
    throw;
  }
}

TPackageVelmoran::~TPackageVelmoran() { (void)Unregister(); }

std::exception_ptr TPackageVelmoran::Unregister() noexcept {
  std::exception_ptr FirstError;
  auto Keep = [&FirstError](std::exception_ptr Error) {
    if (!FirstError) FirstError = std::move(Error);
  };
  // Each step runs even when the one before failed: a registration left behind
  // would be called after the code is gone.
  if (FPluginInfoID != NoRegistration) {
    int Index = std::exchange(FPluginInfoID, NoRegistration);
    try {
      OfferedService(GetOTAAboutBoxServices(), "IOTAAboutBoxServices")->RemovePluginInfo(Index);
    } catch (...) {
      Keep(std::current_exception());
    }
  }
  if (FPackageNotifierID != NoRegistration) {
    int Index = std::exchange(FPackageNotifierID, NoRegistration);
    try {
      // Releases the IDE notifier, whose destructor runs the shutdown work.
      OfferedService(GetOTAServices(), "IOTAServices")->RemoveNotifier(Index);
    } catch (...) {
      Keep(std::current_exception());
    }
  }
  if (std::exception_ptr NotifierError = TPackageNotifier::TakeTeardownError()) Keep(NotifierError);
  FServiceContainer.Release();
  // The IDE had only the handles; the About entry is gone, so the images may go.
  FAboutBitmap.reset();
  FSplashBitmap.reset();
  return FirstError;
}

void TPackageVelmoran::CreateInstance() {
  auto* Instance = new TPackageVelmoran();
  FInstance = Instance;
}

void TPackageVelmoran::DestroyInstance() {
  TPackageVelmoran* Instance = std::exchange(FInstance, nullptr);
  if (!Instance) return;
  std::exception_ptr Error = Instance->Unregister();
  delete Instance;
  if (Error) std::rethrow_exception(Error);
}

std::unique_ptr<TBitmap> TPackageVelmoran::CreateFromIconResource(const String& AName, int ASize) {
  auto Result = std::make_unique<TBitmap>();
  TIcon Icon;
  // A missing image leaves the bitmap empty: the icon is part of this very
  // module, so there is nothing the user could do about it.
  Icon.SetHandle(
      static_cast<HICON>(LoadImage(HInstance(), AName, IMAGE_ICON, ASize, ASize, LR_DEFAULTCOLOR)));
  Result->Assign(Icon);
  return Result;
}

std::unique_ptr<TBitmap> TPackageVelmoran::CreateFromIconResource(int ASize) {
  return CreateFromIconResource(AddinName, ASize);
}

TBitmap* TPackageVelmoran::GetSplashBitmap() {
  if (!FSplashBitmap) FSplashBitmap = CreateFromIconResource(SplashImageSize);
  return FSplashBitmap.get();
}

TBitmap* TPackageVelmoran::GetAboutBitmap() {
  if (!FAboutBitmap) FAboutBitmap = CreateFromIconResource(AboutImageSize);
  return FAboutBitmap.get();
}

String TPackageVelmoran::GetTitle() { return String(AddinCaption) + " " + GetVersion(); }

String TPackageVelmoran::GetVersion() {
  int Major = 0, Minor = 0, Release = 0;
  if (GetProductVersion(GetModuleFileName(HInstance()), Major, Minor, Release))
    return Format("V%d.%d.%d", Major, Minor, Release);
  return "V1.0.0";
}

String TPackageVelmoran::GetDescription() {
  return SDescription() + "\r\n\r\n" + VELMORAN_COPYRIGHT;
}

DelphiInterface<IServiceContainer> TPackageVelmoran::GetServiceContainer() {
  if (!FServiceContainer) FServiceContainer = CreateServiceContainer();
  return FServiceContainer;
}

DelphiInterface<IOTAAboutBoxServices> TPackageVelmoran::GetOTAAboutBoxServices() {
  return GetServiceContainer()->GetOTAAboutBoxServices();
}

DelphiInterface<IOTAModuleServices> TPackageVelmoran::GetOTAModuleServices() {
  return GetServiceContainer()->GetOTAModuleServices();
}

DelphiInterface<IOTAPackageServices> TPackageVelmoran::GetOTAPackageServices() {
  return GetServiceContainer()->GetOTAPackageServices();
}

DelphiInterface<IOTAServices> TPackageVelmoran::GetOTAServices() {
  return GetServiceContainer()->GetOTAServices();
}

DelphiInterface<INTAServices> TPackageVelmoran::GetNTAServices() {
  return GetServiceContainer()->GetNTAServices();
}

bool GetProductVersion(const String& AFileName, int& AMajor, int& AMinor, int& ARelease) {
  DWORD Handle = 0;
  DWORD Size = GetFileVersionInfoSize(AFileName, &Handle);
  if (Size == 0) return false;
  // Freed on every way out.
  std::vector<uint8_t> Buffer(Size);
  if (!GetFileVersionInfo(AFileName, Handle, Size, Buffer.data())) return false;
  void* Fixed = nullptr;
  UINT Length = 0;
  if (!VerQueryValue(Buffer.data(), "\\", &Fixed, &Length) || !Fixed ||
      Length < sizeof(VS_FIXEDFILEINFO))
    return false;
  const auto* Info = static_cast<const VS_FIXEDFILEINFO*>(Fixed);
  AMajor = HiWord(Info->dwProductVersionMS);
  AMinor = LoWord(Info->dwProductVersionMS);
  ARelease = HiWord(Info->dwProductVersionLS);
  return true;
}

extern "C" void Register() { TPackageVelmoran::CreateInstance(); }

extern "C" void Finalize() { TPackageVelmoran::DestroyInstance(); }
