#pragma once
// Files of the machine root itself (ide.ini, HKCU.reg), which live on the
// host beside the simulated drives, so they are named by host paths and not
// reached through the Windows file layer.
#include "System.SysUtils.Files.h"

namespace HostFiles {

// Raises EFOpenError naming the file when it cannot be read.
TBytes Read(const String& HostPath);
// Creates missing directories; raises EFCreateError naming the file.
void Write(const String& HostPath, const TBytes& Data);

}  // namespace HostFiles
