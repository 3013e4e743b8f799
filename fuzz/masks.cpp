// Forbidden entries are masks typed by users; a bad one must raise, never crash
// or spin. The first line of the input is the mask, the rest the file name.
#include <cstdint>
#include <string>

#include "System.Masks.h"
#include "System.SysUtils.Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Input(reinterpret_cast<const char*>(Data), Size);
  const size_t Break = Input.find('\n');
  const String Mask = Input.substr(0, Break);
  const String Name = Break == String::npos ? String() : Input.substr(Break + 1);
  try {
    (void)MatchesMask(Name, Mask);
  } catch (const Exception&) {
  }
  return 0;
}
