// Module handles and file names. A module handle is the dlopen handle of a
// loaded ELF object; with glibc that handle is the object's link map, which lets
// us check a handle against the list of loaded objects before touching it.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"

namespace {

HMODULE MainProgramHandle() {
  // dlopen(NULL) only returns the already loaded main map; no reference to drop.
  return dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
}

String ExecutablePath() {
  char Buffer[PATH_MAX];
  ssize_t Length = readlink("/proc/self/exe", Buffer, sizeof(Buffer) - 1);
  if (Length <= 0) return "";
  return String(Buffer, static_cast<size_t>(Length));
}

String AbsolutePath(const String& Path) {
  if (Path.empty() || Path[0] == '/') return Path;
  char Buffer[PATH_MAX];
  if (realpath(Path.c_str(), Buffer) == nullptr) return Path;
  return Buffer;
}

// The link map behind Module when it is one of the loaded objects.
const link_map* FindLoadedMap(HMODULE Module) {
  void* Main = MainProgramHandle();
  link_map* First = nullptr;
  if (Main == nullptr || dlinfo(Main, RTLD_DI_LINKMAP, &First) != 0) return nullptr;
  while (First != nullptr && First->l_prev != nullptr) First = First->l_prev;
  for (const link_map* Map = First; Map != nullptr; Map = Map->l_next) {
    if (static_cast<const void*>(Map) == Module) return Map;
  }
  return nullptr;
}

}  // namespace

HMODULE ModuleFromAddress(const void* Address) {
  Dl_info Info{};
  link_map* Map = nullptr;
  if (Address == nullptr ||
      dladdr1(Address, &Info, reinterpret_cast<void**>(&Map), RTLD_DL_LINKMAP) == 0 ||
      Map == nullptr) {
    return nullptr;
  }
  if (Map->l_name == nullptr || Map->l_name[0] == '\0') return MainProgramHandle();
  // RTLD_NOLOAD only finds the object; the reference it takes is dropped at
  // once, so asking for a module's handle never keeps it loaded, as on Windows.
  void* Handle = dlopen(Map->l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (Handle != nullptr) dlclose(Handle);
  return Handle;
}

String ModuleHostPath(HMODULE Module) {
  if (Module == nullptr || Module == MainProgramHandle()) return ExecutablePath();
  const link_map* Map = FindLoadedMap(Module);
  if (Map == nullptr || Map->l_name == nullptr) return "";
  if (Map->l_name[0] == '\0') return ExecutablePath();
  return AbsolutePath(Map->l_name);
}

String HostPathToWindows(const String& HostPath) {
  if (HostPath.empty()) return "";
  String Result = "Z:";
  for (char C : HostPath) Result += C == '/' ? '\\' : C;
  return Result;
}

HMODULE LoadModuleFile(const String& HostPath, String& Error) {
  // Local binding keeps two modules' like-named symbols apart, as separate
  // Windows modules are.
  HMODULE Handle = dlopen(HostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (Handle == nullptr) {
    const char* Why = dlerror();
    Error = Why != nullptr ? Why : "the module cannot be loaded";
  }
  return Handle;
}

void* ModuleSymbol(HMODULE Module, const char* Name) { return dlsym(Module, Name); }

bool UnloadModuleFile(HMODULE Module) { return dlclose(Module) == 0; }

bool IsModuleImage(const std::vector<uint8_t>& Data) {
  return Data.size() >= 4 && Data[0] == 0x7F && Data[1] == 'E' && Data[2] == 'L' && Data[3] == 'F';
}
