#pragma once
// A signal that would end the program must not kill the IDE half-way: Known
// Packages would keep what the add-in took out for the active project. The
// signals below only ask the session to stop reading; it then shuts the IDE
// down as quit does:
//   SIGTERM, and SIGHUP (the terminal was closed);
//   SIGINT (Ctrl-C) while a script or piped input runs; at the prompt Ctrl-C
//   only drops the line being typed, as in a shell.
// A closed output pipe (SIGPIPE, as with `velmoran-ide ... | head`) is
// ignored for the same reason: the output is lost, the shutdown is not.

// A file-size limit (ulimit -f) would end the program with SIGXFSZ at the
// write that crosses it, half-way through a save. Ignored, that write fails
// with EFBIG instead ("File too large"), and the save says so, as it says a
// full disk; so does every file the program writes, for every command, from
// its first line on. Nothing to do where the system has no such signal.
void TreatFileSizeLimitAsFailedWrite();

// Installs the handlers. A read blocked on standard input is then broken off
// by the signal rather than resumed.
void CatchInterruptions(bool IncludingCtrlC);
// Whether one of those signals arrived since CatchInterruptions.
bool Interrupted();
// A descriptor that turns readable when one of them arrives, so that a reader
// can wait for input and for the signal at once: a signal that comes between
// its look at Interrupted() and its wait is not missed. -1 where the system
// breaks the read off itself (Windows).
int InterruptionDescriptor();
// Without IncludingCtrlC, whether Ctrl-C came since the last ask: it wakes
// the descriptor above too, and the prompt drops the line being typed.
// Always false on Windows, where the console's line editing drops it itself.
bool TakeCtrlC();
