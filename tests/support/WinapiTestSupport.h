#pragma once
// What the Windows stand-in's tests share: the fixture modules built beside
// them, a scratch directory of their own, and a loaded module that unloads
// itself.
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

inline std::vector<uint8_t> ReadHostFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteHostFile(const std::string& Path, const std::vector<uint8_t>& Data) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

class TScratchDir {
 public:
  TScratchDir() {
    std::string Template = (std::filesystem::temp_directory_path() / "velmoran-winapi-XXXXXX");
    if (mkdtemp(Template.data()) != nullptr) FPath = Template;
  }
  ~TScratchDir() {
    std::error_code Error;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, Error);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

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
