// bench_floor REPEATS ROOT: the least a start-up on a generated machine root
// (BenchRoot.h) can cost, to set the IDE's figures against: HKCU.reg read
// once, each package folder listed once, every package file read and parsed,
// and each requirement found by a hash of the names listed. No module is
// loaded, nothing is reported or written. Prints the median of REPEATS runs.
//   bench_floor 5 /tmp/root
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "HostFiles.h"
#include "PackageFile.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

namespace {

// A drive path of the machine as a host path: "C:\\A\\b" => ROOT/drive_c/A/b.
String HostOf(const String& Root, const String& Windows) {
  String Path = Root + "/drive_" + String(1, static_cast<char>(Windows[0] | 0x20));
  for (size_t I = 2; I < Windows.size(); ++I) Path += Windows[I] == '\\' ? '/' : Windows[I];
  return Path;
}

String Folder(const String& Path) { return Path.substr(0, Path.rfind('/')); }

// Open, read, close: nothing else asked of the system.
String ReadWhole(const String& Path) {
  String Text;
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return Text;
  char Buffer[65536];
  for (ssize_t Got; (Got = ::read(Fd, Buffer, sizeof Buffer)) > 0;)
    Text.append(Buffer, static_cast<size_t>(Got));
  ::close(Fd);
  return Text;
}

size_t StartUpFloor(const String& Root) {
  const auto Keys = Registry::ParseRegFile(HostFiles::Read(Root + "/HKCU.reg"), "HKCU.reg");
  std::vector<String> Known;
  for (const auto& Key : Keys)
    if (EndsText("\\Known Packages", Key.Path))
      for (const auto& V : Key.Values) Known.push_back(HostOf(Root, V.Name));
  // The folders: BinDir and every folder a known package is in.
  std::unordered_set<String> Folders{
      HostOf(Root, "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin")};
  for (const String& K : Known) Folders.insert(Folder(K));
  std::unordered_map<String, String> ByName;
  for (const String& F : Folders) {
    DIR* D = ::opendir(F.c_str());
    if (!D) continue;
    while (dirent* E = ::readdir(D)) ByName.emplace(UpperCase(E->d_name), F + "/" + E->d_name);
    ::closedir(D);
  }
  std::unordered_set<String> Read;
  std::vector<String> Pending = Known;
  while (!Pending.empty()) {
    const String Path = Pending.back();
    Pending.pop_back();
    if (!Read.insert(Path).second) continue;
    TPackageDescription Info;
    String Reason;
    if (!ParsePackageDescription(ReadWhole(Path), Path, Info, Reason)) continue;
    for (const String& R : Info.Requires) {
      auto It = ByName.find(UpperCase(R));
      if (It != ByName.end()) Pending.push_back(It->second);
    }
  }
  return Read.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: bench_floor REPEATS ROOT\n");
    return 2;
  }
  std::vector<double> Ms;
  size_t Files = 0;
  for (int R = 0; R < std::atoi(argv[1]); ++R) {
    const auto Start = std::chrono::steady_clock::now();
    Files = StartUpFloor(argv[2]);
    Ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                     .count());
  }
  std::sort(Ms.begin(), Ms.end());
  std::printf("floor %.1f ms (median of %zu; %zu package files read)\n", Ms[Ms.size() / 2],
              Ms.size(), Files);
  return 0;
}
