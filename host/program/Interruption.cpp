#include "Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t GInterrupted = 0;
// A pipe to oneself: the byte a handler writes stays until read, where a flag
// set just before a wait would go unseen.
int GWake[2] = {-1, -1};

void NoteInterruption(int) {
  GInterrupted = 1;
  if (GWake[1] >= 0) (void)!write(GWake[1], "!", 1);
}

void Handle(int Signal, void (*Handler)(int)) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, the session sees the flag
  sigaction(Signal, &Action, nullptr);
}

}  // namespace

void CatchInterruptions(bool IncludingCtrlC) {
  if (GWake[0] < 0 && pipe2(GWake, O_CLOEXEC | O_NONBLOCK) != 0) GWake[0] = GWake[1] = -1;
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGTERM, NoteInterruption);
  Handle(SIGHUP, NoteInterruption);
  if (IncludingCtrlC) {
    Handle(SIGINT, NoteInterruption);
  }
}

bool Interrupted() { return GInterrupted != 0; }

int InterruptionDescriptor() { return GWake[0]; }
