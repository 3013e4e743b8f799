#pragma once
// A machine root of its own for a fuzz target that reads files: a fresh host
// directory, removed again when the process ends, so runs leave nothing behind
// and two runs side by side never share a file.
#include <string>

// Creates the directory on first call (under /dev/shm, else $TMPDIR or /tmp)
// and returns it.
const std::string& ScratchRoot();
