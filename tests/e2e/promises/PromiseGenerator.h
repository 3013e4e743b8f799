#pragma once
// Random promise sequences: a seed's Known Packages and project settings, then
// sessions of steps a user takes, each ended by quit or by a kill at a random
// call, with Known Packages edited between sessions. Steps are drawn from what
// makes sense in the model's state at that point, and weighted towards the
// sequences that lose users' data: an install right after the dialog named the
// package, a close right after a rename, a project after one that needs a
// private fork, an edit of the key after a kill.
#include "PromiseSteps.h"

namespace Promises {

struct TGeneratorOptions {
  bool SwitchedOffValues = false;  // values with a "_" description between sessions
};

TSequence Generate(const TWorld& W, unsigned Seed, const TGeneratorOptions& Options);

}  // namespace Promises
