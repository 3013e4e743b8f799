#include "Win32ModalDriver.h"

#include "WindowDriver.h"

namespace {

// The common controls of version 6 are what this module's manifest asks for
// (resource 2, as an isolation-aware module keeps it); its activation context
// is made once and is active while the windows are made.
HANDLE CommonControlsContext() {
  static const HANDLE Context = [] {
    HMODULE Self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&CommonControlsContext), &Self);
    ACTCTXW Request{};
    Request.cbSize = sizeof(Request);
    Request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    Request.hModule = Self;
    Request.lpResourceName = MAKEINTRESOURCEW(2);
    return CreateActCtxW(&Request);
  }();
  return Context;
}

}  // namespace

TActivatedControls::TActivatedControls() {
  EnsureCommonControls();
  HANDLE Context = CommonControlsContext();
  if (Context != INVALID_HANDLE_VALUE) ActivateActCtx(Context, &FCookie);
}

TActivatedControls::~TActivatedControls() {
  if (FCookie) DeactivateActCtx(0, FCookie);
}

void EnsureCommonControls() {
  static const bool Loaded = [] {
    // Sizes follow each monitor's resolution, so the system must not stretch
    // the window's pixels itself (Windows 10's call; older systems lack it).
    using TSetAwareness = BOOL(WINAPI*)(HANDLE);
    if (auto Set = reinterpret_cast<TSetAwareness>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
      Set(FromWin32Integer<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, version 2
    HANDLE Context = CommonControlsContext();
    ULONG_PTR Cookie = 0;
    if (Context != INVALID_HANDLE_VALUE) ActivateActCtx(Context, &Cookie);
    INITCOMMONCONTROLSEX Init{sizeof(Init), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&Init);
    if (Cookie) DeactivateActCtx(0, Cookie);
    return true;
  }();
  (void)Loaded;
}

TWin32ModalDriver::TWin32ModalDriver() = default;
TWin32ModalDriver::~TWin32ModalDriver() = default;

void TWin32ModalDriver::Run(TCustomForm& Form) {
  TActivatedControls Controls;
  TWin32FormView View(Form);
  bool Done = false;
  View.OnModalResult = [&Done] { Done = true; };
  View.Show();
  auto GiveUp = [&] {
    if (!Abandoned || !Abandoned()) return false;
    // The close box's path, so the form's own close handling runs; the loop
    // ends even when that keeps the form open, as nobody is left to answer.
    SendMessageW(View.Window(), WM_CLOSE, 0, 0);
    return true;
  };
  if (OnShown) OnShown(View);
  Done = Done || Form.GetModalResult() != mrNone || View.Error();
  while (!Done && !GiveUp()) {
    MSG Msg;
    while (!Done && PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      if (Msg.message == WM_QUIT) {
        // Someone ends the program's loop; it is reposted for the loop outside.
        PostQuitMessage(static_cast<int>(Msg.wParam));
        Done = true;
        break;
      }
      if (!View.DialogMessage(Msg)) {
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
        View.SyncFocus();
      }
    }
    if (Done) break;
    if (OnIdle) {
      OnIdle(View);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  ShowWindow(View.Window(), SW_HIDE);
  if (View.Error()) std::rethrow_exception(View.Error());
}

// The signature is the Qt window's, which keeps DisplayLost for its X
// connection; the Win32 window never calls it.
std::unique_ptr<TModalDriver> MakeWindowDriver(
    std::function<bool()> Abandoned,
    std::function<void()> DisplayLost) {  // NOLINT(performance-unnecessary-value-param)
  (void)DisplayLost;
  auto Driver = std::make_unique<TWin32ModalDriver>();
  Driver->Abandoned = std::move(Abandoned);
  return Driver;
}

bool HasDisplay() {
  // On Windows a program with a console has its desktop. Under Wine, the
  // desktop is only seen when USER found a display driver (an X server that
  // answers); without one, windows are made but never shown.
  HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!Ntdll || !GetProcAddress(Ntdll, "wine_get_version")) return true;
  GetDesktopWindow();
  return GetModuleHandleW(L"winex11.drv") != nullptr ||
         GetModuleHandleW(L"winewayland.drv") != nullptr;
}
