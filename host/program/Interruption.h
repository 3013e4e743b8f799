#pragma once
// Ctrl-C (SIGINT) or SIGTERM while a script or piped input runs must not kill
// the IDE half-way: Known Packages would keep what the add-in took out for
// the active project. The signal only asks the session to stop reading; it then
// shuts the IDE down as quit does. A closed output pipe (SIGPIPE, as with
// `velmoran-ide ... | head`) is ignored for the same reason: the output is
// lost, the shutdown is not.

// Installs the handlers; a read from standard input is then broken off by the
// signal rather than resumed.
void CatchInterruptions();
// Ignores a closed output pipe only (for the prompt, where readline itself
// deals with Ctrl-C).
void IgnoreClosedPipes();
// Whether SIGINT or SIGTERM arrived since CatchInterruptions.
bool Interrupted();
