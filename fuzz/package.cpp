// A package description is a file a user or an installer put on the drive.
// Reading it either succeeds or gives one line of reason naming the file; it
// never raises, crashes or hangs, and what it yields is well formed.
#include <cstdint>
#include <cstdlib>

#include "PackageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Text(reinterpret_cast<const char*>(Data), Size);
  TPackageDescription Package;
  String Reason;
  if (!ParsePackageDescription(Text, "C:\\Acme\\dclAcme.bpl", Package, Reason)) {
    if (Reason.empty() || Reason.find('\n') != String::npos) std::abort();
    if (Reason.find("dclAcme.bpl") == String::npos) std::abort();
    return 0;
  }
  for (const String& Required : Package.Requires)
    if (Required.empty()) std::abort();
  return 0;
}
