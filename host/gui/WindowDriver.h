#pragma once
// The real window's modal driver for code that must not see Qt's headers
// (the program, built with or without the window).
#include <memory>

#include "Vcl.Forms.h"

std::unique_ptr<TModalDriver> MakeWindowDriver();
