// ide.ini and package descriptions are written by hand; whatever they hold,
// reading them gives a description or one line of reason naming the file (and
// the line), never a raise, a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IniText.h"
#include "PackageFile.h"
#include "System.SysUtils.Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Text(reinterpret_cast<const char*>(Data), Size);
  try {
    TIniText::Parse(Text, "ide.ini");
  } catch (const EParserError& E) {
    if (E.GetMessage().compare(0, 8, "ide.ini(") != 0) std::abort();
  }
  TPackageDescription Info;
  String Reason;
  if (!ParsePackageDescription(Text, "x.bpl", Info, Reason)) {
    if (Reason.find("x.bpl") == String::npos) std::abort();
    if (Reason.find('\n') != String::npos) std::abort();
    return 0;
  }
  if (Info.Name.empty()) std::abort();
  for (const String& Required : Info.Requires)
    if (Required.empty()) std::abort();
  return 0;
}
