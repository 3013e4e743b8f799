// Console control events instead of signals: Ctrl-C, Ctrl-Break, the console
// window closed, the user logging off or the system shutting down each ask the
// session to stop reading, and the IDE then shuts down as quit does. A write
// to a closed pipe fails on Windows instead of killing the process.
#include "Interruption.h"

#include <atomic>

#include "WindowsSupport.h"

namespace {

std::atomic<bool> GInterrupted{false};
std::atomic<bool> GIncludingCtrlC{false};

BOOL WINAPI NoteInterruption(DWORD Event) {
  if ((Event == CTRL_C_EVENT || Event == CTRL_BREAK_EVENT) && !GIncludingCtrlC) {
    // At the prompt Ctrl-C only drops the line being typed; the console's own
    // line editing has already done so.
    return TRUE;
  }
  GInterrupted = true;
  // Closing the console ends the process when the handler returns: unblock
  // the console read and give the session a moment to shut the IDE down.
  CancelIoEx(GetStdHandle(STD_INPUT_HANDLE), nullptr);
  if (Event == CTRL_CLOSE_EVENT || Event == CTRL_LOGOFF_EVENT || Event == CTRL_SHUTDOWN_EVENT)
    Sleep(4000);
  return TRUE;
}

}  // namespace

// A write past a quota fails on Windows instead of killing the process.
void TreatFileSizeLimitAsFailedWrite() {}

void CatchInterruptions(bool IncludingCtrlC) {
  GIncludingCtrlC = IncludingCtrlC;
  SetConsoleCtrlHandler(NoteInterruption, TRUE);
}

bool Interrupted() { return GInterrupted; }

int InterruptionDescriptor() { return -1; }

bool TakeCtrlC() { return false; }
