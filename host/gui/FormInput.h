#pragma once
// One user input given to a form's model, as every window takes it.
#include <exception>
#include <functional>

#include "Vcl.Forms.h"

// The first error is kept and the input after it ignored, so that the modal
// loop can raise it once the window is gone. True when the loop should end:
// an error was kept, or the form has its modal result.
bool ApplyFormInput(const TCustomForm& Form, std::exception_ptr& Error,
                    const std::function<void()>& Call);
