#include "Interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t GInterrupted = 0;

void NoteInterruption(int) { GInterrupted = 1; }

void Handle(int Signal, void (*Handler)(int)) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, the session sees the flag
  sigaction(Signal, &Action, nullptr);
}

}  // namespace

void CatchInterruptions(bool IncludingCtrlC) {
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGTERM, NoteInterruption);
  Handle(SIGHUP, NoteInterruption);
  if (IncludingCtrlC) {
    Handle(SIGINT, NoteInterruption);
  }
}

bool Interrupted() { return GInterrupted != 0; }
