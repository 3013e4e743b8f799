// Comma text is what the handler keeps its lists in between switches, so a list
// written out must read back as the same entries, whatever the names hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "System.Classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Text(reinterpret_cast<const char*>(Data), Size);
  TStringList First;
  First.SetCommaText(Text);
  const String Joined = First.GetCommaText();
  TStringList Second;
  Second.SetCommaText(Joined);
  if (Second.GetCount() != First.GetCount()) std::abort();
  for (int I = 0; I < First.GetCount(); ++I)
    if (Second.Get(I) != First.Get(I)) std::abort();
  if (Second.GetCommaText() != Joined) std::abort();
  return 0;
}
