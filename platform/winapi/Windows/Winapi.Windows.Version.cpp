// Version information through the system: GetFileVersionInfoW and
// VerQueryValueW on the module file's RT_VERSION resource.
#include "System.SysUtils.Files.h"
#include "Winapi.Windows.h"
#include "WindowsSupport.h"

// A result of 0 covers both a name with no host path and a file in which the system finds no
// version data.
DWORD GetFileVersionInfoSize(const String& FileName, DWORD* Handle) {
  if (Handle) *Handle = 0;
  const String HostPath = HostPathOf(FileName);
  if (HostPath.empty()) return 0;
  DWORD Ignored = 0;
  return GetFileVersionInfoSizeW(Win32::Widen(HostPath).c_str(), &Ignored);
}

// Data needs room for Len bytes, normally the size GetFileVersionInfoSize gave for the same file.
BOOL GetFileVersionInfo(const String& FileName, DWORD Handle, DWORD Len, void* Data) {
  const String HostPath = HostPathOf(FileName);
  if (HostPath.empty() || Data == nullptr) return 0;
  return GetFileVersionInfoW(Win32::Widen(HostPath).c_str(), Handle, Len, Data);
}

// *Buffer ends up pointing into Block, not at a copy, so it lasts only while the caller keeps
// Block.
BOOL VerQueryValue(const void* Block, const String& SubBlock, void** Buffer, UINT* Len) {
  if (Block == nullptr || Buffer == nullptr || Len == nullptr) return 0;
  return VerQueryValueW(Block, Win32::Widen(SubBlock).c_str(), Buffer, Len);
}
