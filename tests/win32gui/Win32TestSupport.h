#pragma once
// What the Win32 window tests share: the shipped dialog shown in its window
// while a test acts as the user, keys and characters delivered as the
// window's own messages through its modal loop's path, and where a control's
// window sits.
#include <functional>
#include <memory>
#include <string>

#include "PackageVelmoran.Form.h"
#include "Win32ModalDriver.h"

// Shows Form modally in its window; Act runs once it is up. The dialog ends
// with what Act's input gave it, or by its close box when that gave nothing.
inline TModalResult ShowAndAct(TCustomForm& Form, const std::function<void(TWin32FormView&)>& Act) {
  TWin32ModalDriver Driver;
  Driver.OnShown = Act;
  Driver.OnIdle = [](TWin32FormView& View) { SendMessageW(View.Window(), WM_CLOSE, 0, 0); };
  TModalDriverScope Scope(&Driver);
  return Form.ShowModal();
}

// The messages waiting for the window, through the dialog manager first, as
// the modal loop takes them.
inline void Pump(TWin32FormView& View) {
  MSG Msg;
  while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!View.DialogMessage(Msg)) {
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
      View.SyncFocus();
    }
  }
}

inline void Deliver(TWin32FormView& View, UINT Message, WPARAM W) {
  MSG Msg{};
  Msg.hwnd = GetFocus();
  Msg.message = Message;
  Msg.wParam = W;
  Msg.lParam = 1;
  if (!View.DialogMessage(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
    View.SyncFocus();
  }
  Pump(View);
}

// A key pressed and let go where the focus is.
inline void Key(TWin32FormView& View, UINT VirtualKey) {
  Deliver(View, WM_KEYDOWN, VirtualKey);
  Deliver(View, WM_KEYUP, VirtualKey);
}

// Characters typed where the focus is; '\r' is Enter.
inline void Type(TWin32FormView& View, const std::wstring& Text) {
  for (wchar_t C : Text) {
    if (C == L'\r')
      Key(View, VK_RETURN);
    else
      Deliver(View, WM_CHAR, C);
  }
}

// A control's window in its parent's client area.
inline RECT InParent(HWND Window) {
  RECT R;
  GetWindowRect(Window, &R);
  MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&R), 2);
  return R;
}

inline std::string Describe(const RECT& R) {
  return std::to_string(R.left) + "," + std::to_string(R.top) + " " +
         std::to_string(R.right - R.left) + "x" + std::to_string(R.bottom - R.top);
}
