#pragma once
// The real window's modal driver for code that must not see the window
// system's headers (the program, built with or without the window).
#include <functional>
#include <memory>

#include "Vcl.Forms.h"

// Abandoned: true once the program is asked to stop; the dialog then closes
// as by its close box. DisplayLost: runs when the window system ends the
// program while a window is up (see TQtModalDriver).
std::unique_ptr<TModalDriver> MakeWindowDriver(std::function<bool()> Abandoned,
                                               std::function<void()> DisplayLost);

// Whether a window can be shown: a display that answers (see the window
// system's part: QtApplication.h, Windows/Win32ModalDriver.cpp).
bool HasDisplay();
