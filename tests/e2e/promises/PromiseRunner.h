#pragma once
// Runs a promise sequence through velmoran-ide's own session code, in this
// process: a fresh machine, then each session as the program runs a script
// (the same command table, dialog lines and start-up), the model following
// every step and the promises checked after the start, after every step, after
// every quit, and at the start that follows a kill. A session that is to be
// killed runs in a forked copy of this process, with the IDE told to end itself
// at that call ([Faults] KillAtCall), exactly as a person's replay of it does;
// the copy reports the steps it finished through a pipe.
//
// A failing run can write its replay: the machine as it was made, a script a
// session, the files edited between sessions, and run.sh, which runs them
// with velmoran-ide --root DIR --script FILE in turn.
#include "PromiseSteps.h"

namespace Promises {

struct TRunOptions {
  String Root;         // host directory for the machine (made afresh)
  String AddinModule;  // the built add-in, linked into the machine
  String ReplayDir;    // "" for none
  // Promises whose check is left out, by letter ("d"): for faults still being mended.
  String Skip;
};

struct TOutcome {
  String Failure;  // "" when every promise held
  String Replay;   // the scripts and edits, for a person
  bool Failed() const { return !Failure.empty(); }
  char Promise() const { return Failure.empty() ? '\0' : Failure[0]; }
};

TOutcome RunSequence(const TWorld& W, const TSequence& Sequence, const TRunOptions& Options);

}  // namespace Promises
