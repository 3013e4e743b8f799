#pragma once
// Puts faults into a machine's ide.ini for the stand-in IDE to suffer while it
// runs (see the [Faults] section the IDE reads). Call it once the machine is
// complete: whatever [Faults] the file held before is replaced.
//   SetFaults(Root, {"LoadFails=dclTesseraGrid4*", "KnownPackagesReadOnly=1"});
#include <string>
#include <vector>

void SetFaults(const std::string& Root, const std::vector<std::string>& Lines);
