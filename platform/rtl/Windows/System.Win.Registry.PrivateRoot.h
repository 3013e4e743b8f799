#pragma once
// The key of the system's registry that stands in for HKEY_CURRENT_USER in
// this process, so that the hive the IDE loads never meets the user's own:
//   HKEY_CURRENT_USER\Software\velmoran-ide HKCU <process id> <start time>
// It is volatile, as everything below it must then be: the system never
// writes it to disk and drops it when the session (the logon, or under Wine
// the wineserver) ends. The process removes it when it ends in order; one
// left by a process that did not (killed, crashed) is removed by the next
// process that makes its own. Include it after the platform's headers.
#include <cstdint>

#include "System.Win.Registry.h"

// winreg.h's HKEY and HKEY_CURRENT_USER have the names of the platform's own
// (TRegistry's root key): here the system's are Win32::HKEY and
// Win32::CurrentUserKey(). So this header must be the first of the file to
// bring in <windows.h>.
#define HKEY Win32_HKEY
#include "WindowsSupport.h"
#undef HKEY
#undef HKEY_CURRENT_USER

namespace Win32 {
using HKEY = ::Win32_HKEY;
inline HKEY CurrentUserKey() {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000001)));
}
}  // namespace Win32

namespace Registry::PrivateRoot {

// The name below HKEY_CURRENT_USER\Software of the key of the process with
// that id and start (the system's creation time, in 100 ns since 1601), so that
// a later process of the same id does not take it for its own.
//   NameFor(1234, 133579123456789012) => "velmoran-ide HKCU 1234 133579123456789012"
String NameFor(DWORD ProcessId, uint64_t StartTime);
// This process's.
const String& OwnName();
// This process's key, made (the stale keys of other processes removed first).
// Raises ERegistryException with the system's reason when it cannot be.
Win32::HKEY Make();
// The key and everything below it removed; the handle is closed.
void Remove(Win32::HKEY Root);

}  // namespace Registry::PrivateRoot
