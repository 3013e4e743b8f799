/*
 * Runs one input under a catch-all handler and reports whether the form is finished.
 */
#include "FormInput.h"

bool ApplyFormInput(const TCustomForm& Form, std::exception_ptr& Error,
                    const std::function<void()>& Call) {
  if (!Error) {
    try {
      Call();
    } catch (...) {
      Error = std::current_exception();
    }
  }
  return Error || Form.GetModalResult() != mrNone;
}
