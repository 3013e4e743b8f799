#pragma once
// Makes a failing sequence short enough for a person to read: takes away
// sessions, steps, edits, entries and initial values, and a kill or an
// earlier kill point, as long as the same promise still fails.
#include <functional>

#include "PromiseSteps.h"

namespace Promises {

// Fails: whether a sequence still fails the way the first one did. At most
// Budget runs are tried.
TSequence Shrink(TSequence Failing, const std::function<bool(const TSequence&)>& Fails,
                 int Budget = 400);

}  // namespace Promises
