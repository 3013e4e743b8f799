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
