#pragma once
// What the Windows stand-in's tests share: the fixture modules built beside
// them and a loaded module that unloads itself; files and a scratch directory
// come from the shared helpers.
#include <string>

#include "TempDir.h"
#include "TestFiles.h"
#include "Winapi.Windows.h"

namespace winapi_test {

inline std::string FixturePath(const std::string& Name) {
  return std::string(VELMORAN_RTL_FIXTURES) + "/" + Name + ".bpl";
}

// "/a/b" => "Z:\\a\\b": the name a Windows caller uses for a host file.
inline std::string WindowsName(const std::string& HostPath) { return HostPathToWindows(HostPath); }

class TLoadedModule {
 public:
  explicit TLoadedModule(const std::string& Path) { FHandle = LoadModuleFile(Path, FError); }
  ~TLoadedModule() {
    if (FHandle) UnloadModuleFile(FHandle);
  }
  TLoadedModule(const TLoadedModule&) = delete;
  TLoadedModule& operator=(const TLoadedModule&) = delete;
  HMODULE Handle() const { return FHandle; }
  // Why the module did not load.
  const std::string& Error() const { return FError; }
  void* Symbol(const char* Name) const { return FHandle ? ModuleSymbol(FHandle, Name) : nullptr; }

 private:
  HMODULE FHandle = nullptr;
  std::string FError;
};

}  // namespace winapi_test
