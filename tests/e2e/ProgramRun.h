#pragma once
// Runs velmoran-ide as a user would: a child process with its own standard
// input, output and error, and an exit status. The program is looked for in
// $VELMORAN_BIN_DIR, else in the build's bin directory.
#include <string>
#include <vector>

struct TProgramResult {
  std::string Out;
  std::string Err;
  int Status = -1;  // the exit status; 128 + N when killed by signal N; -1 when it hung
};

std::string ProgramPath();
// Runs the program with Arguments, feeding Input on its standard input (a pipe,
// so the program sees no terminal). A run that takes more than a minute is
// killed: a hang is a failure, not a wait.
TProgramResult RunProgram(const std::vector<std::string>& Arguments, const std::string& Input = "");
// Runs the program as RunProgram does, but its input stays open, so that it
// waits for more instead of quitting, and it is killed (as a crash or a power
// cut ends it: nothing of its shut-down runs) as soon as its output shows
// Marker. Out holds its output and error both, in the order written; Status
// is KilledStatus unless it ended before the marker (or hung: -1).
TProgramResult RunUntilKilled(const std::vector<std::string>& Arguments, const std::string& Input,
                              const std::string& Marker);
