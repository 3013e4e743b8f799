#pragma once
// <windows.h> and the common controls for the window's code, after the
// platform's headers (WindowsSupport.h takes back the macros that would
// rename the platform's functions).
#include "Winapi.Windows.h"
#include "WindowsSupport.h"

// The common controls need <windows.h> first.
#include <commctrl.h>
#undef RT_RCDATA
#undef RT_STRING
#undef RT_VERSION
#undef RT_GROUP_ICON

// Win32 hands pointers and handles through integers (a message's WPARAM,
// LPARAM and LRESULT, a window's LONG_PTR, a control's identifier as an HMENU,
// the DPI_AWARENESS_CONTEXT constants); this is the one place one turns back
// into what it stands for.
template <typename T, typename TInteger>
T FromWin32Integer(TInteger Value) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the API's own convention.
  return reinterpret_cast<T>(Value);
}
