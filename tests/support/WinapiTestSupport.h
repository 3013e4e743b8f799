#pragma once
// What the Windows stand-in's tests share: the fixture modules built beside
// them and a loaded module that unloads itself; files and a scratch directory
// come from the shared helpers.
#include <dlfcn.h>

#include <string>

#include "TempDir.h"
#include "TestFiles.h"
#include "Winapi.Windows.h"

namespace winapi_test {

inline std::string FixturePath(const std::string& Name) {
  return std::string(VELMORAN_RTL_FIXTURES) + "/" + Name + ".bpl";
}

// "/a/b" => "Z:\\a\\b": the name a Windows caller uses for a host file.
inline std::string WindowsName(const std::string& HostPath) {
  std::string Result = "Z:";
  for (char C : HostPath) Result += C == '/' ? '\\' : C;
  return Result;
}

class TLoadedModule {
 public:
  explicit TLoadedModule(const std::string& Path) : FHandle(dlopen(Path.c_str(), RTLD_NOW)) {}
  ~TLoadedModule() {
    if (FHandle) dlclose(FHandle);
  }
  TLoadedModule(const TLoadedModule&) = delete;
  TLoadedModule& operator=(const TLoadedModule&) = delete;
  HMODULE Handle() const { return FHandle; }
  void* Symbol(const char* Name) const { return FHandle ? dlsym(FHandle, Name) : nullptr; }

 private:
  HMODULE FHandle;
};

}  // namespace winapi_test
