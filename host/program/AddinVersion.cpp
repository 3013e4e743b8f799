/*
 * Reads a module's product version through the Win32 version functions and gives an empty string
 * when one of them fails.
 */
#include "AddinVersion.h"

#include <vector>

#include "System.SysUtils.Files.h"
#include "System.SysUtils.h"
#include "Winapi.Windows.h"

String AddinVersion(const String& HostPath) {
  const String FileName = WindowsPathOfHost(HostPath);
  DWORD Handle = 0;
  const DWORD Size = GetFileVersionInfoSize(FileName, &Handle);
  if (Size == 0) return "";
  std::vector<uint8_t> Block(Size);
  if (!GetFileVersionInfo(FileName, Handle, Size, Block.data())) return "";
  void* Fixed = nullptr;
  UINT Length = 0;
  if (!VerQueryValue(Block.data(), "\\", &Fixed, &Length) || !Fixed ||
      Length < sizeof(VS_FIXEDFILEINFO))
    return "";
  const auto* Info = static_cast<const VS_FIXEDFILEINFO*>(Fixed);
  // 0x00010000 and 0x00050000 give "1.0.5"; the low word of dwProductVersionLS is left out.
  return IntToStr(HiWord(Info->dwProductVersionMS)) + "." +
         IntToStr(LoWord(Info->dwProductVersionMS)) + "." +
         IntToStr(HiWord(Info->dwProductVersionLS));
}
