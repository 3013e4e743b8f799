// Module file names: the Windows name the IDE registered for a module it
// loaded from its simulated drive, else the system's own name for the file.
#include <map>
#include <mutex>

#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"

namespace {

std::mutex& NamesLock() {
  static std::mutex Lock;
  return Lock;
}

std::map<HMODULE, String>& RegisteredNames() {
  static std::map<HMODULE, String> Names;
  return Names;
}

}  // namespace

String GetModuleFileName(HMODULE Module) {
  {
    std::lock_guard<std::mutex> Guard(NamesLock());
    auto It = RegisteredNames().find(Module);
    if (It != RegisteredNames().end()) return It->second;
  }
  return HostPathToWindows(ModuleHostPath(Module));
}

void RegisterModuleFileName(HMODULE Module, const String& WindowsName) {
  std::lock_guard<std::mutex> Guard(NamesLock());
  RegisteredNames()[Module] = WindowsName;
}

void UnregisterModuleFileName(HMODULE Module) {
  std::lock_guard<std::mutex> Guard(NamesLock());
  RegisteredNames().erase(Module);
}
