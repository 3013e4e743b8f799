/*
 * Splits consecutive seeds into shares rounded up, unless the environment names one seed to run
 * alone.
 */
#include "SeededRuns.h"

#include <algorithm>
#include <cstdlib>

unsigned FromEnvironment(const char* Name, unsigned Default) {
  const char* Text = std::getenv(Name);
  return Text && *Text ? static_cast<unsigned>(std::strtoul(Text, nullptr, 10)) : Default;
}

TSeedRange SeedRangeOf(const std::string& Prefix, unsigned DefaultRuns, unsigned Ranges,
                       unsigned Range) {
  // Zero counts as unset, as does text without a number.
  if (const unsigned Only = FromEnvironment((Prefix + "_SEED").c_str(), 0))
    return {Only, Range == 0 ? 1u : 0u};
  const unsigned Total = FromEnvironment((Prefix + "_COUNT").c_str(), DefaultRuns);
  const unsigned Start = FromEnvironment((Prefix + "_FIRST").c_str(), 1);
  // This range's share; the last may be short, or empty.
  const unsigned Size = (Total + Ranges - 1) / Ranges;
  const unsigned First = Start + Range * Size;
  // The test keeps the unsigned subtraction from wrapping: 4 seeds from 1 over 3 ranges start
  // range 2 at 5, so it gets none.
  return {First, First < Start + Total ? std::min(Size, Start + Total - First) : 0u};
}
