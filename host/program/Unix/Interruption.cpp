#include "Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t GInterrupted = 0;
volatile std::sig_atomic_t GCtrlC = 0;
// A pipe to oneself: the byte a handler writes stays until read, where a flag
// set just before a wait would go unseen.
int GWake[2] = {-1, -1};

void Wake() {
  if (GWake[1] >= 0) (void)!write(GWake[1], "!", 1);
}

void NoteInterruption(int) {
  GInterrupted = 1;
  Wake();
}

void NoteCtrlC(int) {
  GCtrlC = 1;
  Wake();
}

void Handle(int Signal, void (*Handler)(int)) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, the session sees the flag
  sigaction(Signal, &Action, nullptr);
}

}  // namespace

void TreatFileSizeLimitAsFailedWrite() { Handle(SIGXFSZ, SIG_IGN); }

void CatchInterruptions(bool IncludingCtrlC) {
  if (GWake[0] < 0 && pipe2(GWake, O_CLOEXEC | O_NONBLOCK) != 0) GWake[0] = GWake[1] = -1;
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGTERM, NoteInterruption);
  Handle(SIGHUP, NoteInterruption);
  Handle(SIGINT, IncludingCtrlC ? NoteInterruption : NoteCtrlC);
}

bool Interrupted() { return GInterrupted != 0; }

int InterruptionDescriptor() { return GWake[0]; }

bool TakeCtrlC() {
  if (GCtrlC == 0) return false;
  GCtrlC = 0;
  // The pipe's bytes only wake the reader; the flags say what came, so one
  // that SIGTERM wrote as well is not lost with them.
  char Bytes[64];
  while (GWake[0] >= 0 && read(GWake[0], Bytes, sizeof Bytes) > 0) {
  }
  return true;
}
