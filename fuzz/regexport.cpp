// A user's registry export is outside input: whatever it holds, judging it
// raises one message that names the file, or gives a hive holding the IDE's
// key; it never crashes, hangs or raises anything else.
#include <cstdint>
#include <cstdlib>

#include "RegistryExport.h"
#include "System.SysUtils.Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String IDEKey = "Software\\Embarcadero\\BDS\\18.0";
  TRegistryExport Export;
  try {
    Export = ReadRegistryExport(TBytes(Data, Data + Size), "user.reg", IDEKey);
  } catch (const Exception& E) {
    if (E.GetMessage().compare(0, 8, "user.reg") != 0) std::abort();
    return 0;
  }
  bool HoldsIDEKey = false;
  for (const Registry::TKey& Key : Export.Keys)
    if (SameText(Key.Path, IDEKey) || StartsText(IDEKey + "\\", Key.Path)) HoldsIDEKey = true;
  if (!HoldsIDEKey) std::abort();
  for (const Registry::TValue& V : ExportedKnownPackages(Export, IDEKey))
    if (!V.IsString) std::abort();
  return 0;
}
