/*
 * Copies main's arguments unchanged, program name included, into a vector.
 */
#include "ProgramArguments.h"

std::vector<String> ProgramArguments(int argc, char** argv) {
  return std::vector<String>(argv, argv + argc);
}
