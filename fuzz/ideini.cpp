// ide.ini is the installation's own file, edited by hand. Reading it either
// gives options and an environment block or raises an Exception naming the
// file; never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "IDEConfig.h"
#include "ScratchRoot.h"
#include "System.SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Path = ScratchRoot() + "/ide.ini";
  {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TIDEConfig Config;
  try {
    Config = ReadIDEConfig(Path);
  } catch (const Exception& E) {
    if (E.GetMessage().find("ide.ini") == String::npos) std::abort();
    return 0;
  }
  return 0;
}
