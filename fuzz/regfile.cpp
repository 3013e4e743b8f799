// HKCU.reg may be edited by hand or come from a real regedit export; whatever it
// holds, reading it raises or yields keys that write out and read back the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "System.SysUtils.Exceptions.h"
#include "System.Win.Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TBytes Bytes(Data, Data + Size);
  std::vector<Registry::TKey> Keys;
  try {
    Keys = Registry::ParseRegFile(Bytes, "HKCU.reg");
  } catch (const Exception& E) {
    // Every refusal says where: the file and a line.
    if (E.GetMessage().compare(0, 15, "HKCU.reg, line ") != 0) std::abort();
    return 0;
  }
  const TBytes Written = Registry::FormatRegFile(Keys);
  const auto Again = Registry::ParseRegFile(Written, "HKCU.reg");
  if (Registry::FormatRegFile(Again) != Written) std::abort();
  return 0;
}
