#pragma once
// What the handler's units share: how every list of the handler names the
// IDE's packages.
#include "System.SysUtils.h"
#include "ToolsAPI.h"

namespace HandlerShared {

// The package's file name as every list of the handler holds it. Some IDEs
// list a name that holds a blank in double quotes; compared as given, such a
// package would never be found as a dependant, never be taken out of the
// loads of an installed package, and never be written back to Known Packages.
inline String ListedFileName(const DelphiInterface<IOTAPackageInfo>& AInfo) {
  return AnsiDequotedStr(AInfo->GetFileName());
}

}  // namespace HandlerShared
