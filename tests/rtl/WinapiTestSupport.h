#pragma once
// What the Windows stand-in's tests share: the fixture modules built beside
// them, a scratch directory of their own, and a loaded module that unloads
// itself.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Winapi.Windows.h"

namespace winapi_test {

inline std::string FixturePath(const std::string& Name) {
  return std::string(VELMORAN_RTL_FIXTURES) + "/" + Name + ".bpl";
}

// "/a/b" => "Z:\\a\\b": the name a Windows caller uses for a host file.
inline std::string WindowsName(const std::string& HostPath) { return HostPathToWindows(HostPath); }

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
    std::mt19937 Random(std::random_device{}());
    std::error_code Error;
    const auto Base = std::filesystem::temp_directory_path(Error);
    for (int Attempt = 0; !Error && FPath.empty() && Attempt < 100; ++Attempt) {
      const auto Candidate = Base / ("velmoran-winapi-" + std::to_string(Random()));
      if (std::filesystem::create_directory(Candidate, Error)) FPath = Candidate.string();
    }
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
