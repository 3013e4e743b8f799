// Module handles are the system's: a PE module's base address.
#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"
#include "WindowsSupport.h"

HMODULE ModuleFromAddress(const void* Address) {
  HMODULE Module = nullptr;
  // UNCHANGED_REFCOUNT: asking for a module's handle never keeps it loaded.
  if (Address == nullptr || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                static_cast<LPCWSTR>(Address), &Module)) {
    return nullptr;
  }
  return Module;
}

String ModuleHostPath(HMODULE Module) {
  std::wstring Buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD N = GetModuleFileNameW(Module, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    if (N == 0) return "";
    if (N < Buffer.size()) return Win32::Narrow(Buffer.data(), N);
    Buffer.resize(Buffer.size() * 2);
  }
}

// Under Wine the host's Linux files are on Z:, which is the stand-in's Z: too,
// so a module of the build is named as in the Linux build. Elsewhere the file
// layer's "\\?\" form names the host's file outright.
String HostPathToWindows(const String& RelativeHostPath) {
  if (RelativeHostPath.empty()) return "";
  // "/work/x" (as a Linux tool gives it) is taken on the current drive, as the
  // system takes it.
  const std::wstring Wide = Win32::Widen(RelativeHostPath);
  std::wstring Full(MAX_PATH, L'\0');
  DWORD N = GetFullPathNameW(Wide.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
  if (N >= Full.size()) {
    Full.resize(N + 1);
    N = GetFullPathNameW(Wide.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
  }
  String HostPath = N != 0 ? Win32::Narrow(Full.data(), N) : RelativeHostPath;
  if (HostPath.size() >= 2 && (HostPath[0] | 0x20) == 'z' && HostPath[1] == ':') return HostPath;
  return "\\\\?\\" + HostPath;
}

HMODULE LoadModuleFile(const String& HostPath, String& Error) {
  // The runtime packages it needs are the IDE's own, already loaded.
  HMODULE Module = LoadLibraryW(Win32::Widen(HostPath).c_str());
  if (Module == nullptr) Error = Win32::ErrorText(GetLastError()) + ".";
  return Module;
}

void* ModuleSymbol(HMODULE Module, const char* Name) {
  return reinterpret_cast<void*>(GetProcAddress(Module, Name));
}

bool UnloadModuleFile(HMODULE Module) { return FreeLibrary(Module) != 0; }

bool IsModuleImage(const std::vector<uint8_t>& Data) {
  // The DOS header's "MZ", and at the offset it gives the "PE\0\0" signature.
  if (Data.size() < 0x40 || Data[0] != 'M' || Data[1] != 'Z') return false;
  const size_t Pe = static_cast<size_t>(Data[0x3C]) | static_cast<size_t>(Data[0x3D]) << 8 |
                    static_cast<size_t>(Data[0x3E]) << 16 | static_cast<size_t>(Data[0x3F]) << 24;
  return Pe <= Data.size() - 4 && Data[Pe] == 'P' && Data[Pe + 1] == 'E' && Data[Pe + 2] == 0 &&
         Data[Pe + 3] == 0;
}
