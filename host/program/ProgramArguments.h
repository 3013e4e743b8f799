#pragma once
// The command line as the program's own text, UTF-8 like every String, the
// program's name first. A POSIX system hands the bytes over as typed, and
// they are taken as they are. The Windows C runtime's narrow argv is in the
// ANSI code page, which turns a letter outside it ("Ω" under Windows-1252)
// into another or into '?', so there the system's UTF-16 command line is
// split instead, by the system's rules.
#include <string>
#include <vector>

using String = std::string;

std::vector<String> ProgramArguments(int argc, char** argv);
