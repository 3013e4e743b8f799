#include "Interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t GInterrupted = 0;

void NoteInterruption(int) { GInterrupted = 1; }

}  // namespace

void IgnoreClosedPipes() {
  struct sigaction Ignore {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  sigaction(SIGPIPE, &Ignore, nullptr);
}

void CatchInterruptions() {
  IgnoreClosedPipes();
  struct sigaction Note {};
  Note.sa_handler = NoteInterruption;
  sigemptyset(&Note.sa_mask);
  Note.sa_flags = 0;  // no SA_RESTART: a blocked read returns, the session sees the flag
  sigaction(SIGINT, &Note, nullptr);
  sigaction(SIGTERM, &Note, nullptr);
}

bool Interrupted() { return GInterrupted != 0; }
