/*
 * Reads and writes whole files as bytes through standard streams, turning any stream failure into
 * the exception its callers expect.
 */
#include "HostFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "System.SysUtils.HostPaths.h"

namespace fs = std::filesystem;

namespace HostFiles {

TBytes Read(const String& HostPath) {
  const fs::path Path = PathFromUtf8(HostPath);
  std::error_code Ec;
  std::ifstream In;
  // The type is checked before opening because some systems let a stream open a directory. The
  // error code overloads keep the file system from throwing its own exceptions.
  if (fs::is_regular_file(Path, Ec)) In.open(Path, std::ios::binary);
  if (fs::is_directory(Path, Ec))
    throw EFOpenError("Cannot open file \"" + HostPath + "\". It is a directory, not a file.");
  if (!In.is_open() || !In)
    throw EFOpenError("Cannot open file \"" + HostPath + "\". The file does not exist.");
  std::ostringstream S;
  S << In.rdbuf();
  const String Text = S.str();
  return TBytes(Text.begin(), Text.end());
}

void Write(const String& HostPath, const TBytes& Data) {
  const fs::path Path = PathFromUtf8(HostPath);
  std::error_code Ec;
  // An error here is ignored, since opening the file then fails and is reported below.
  fs::create_directories(Path.parent_path(), Ec);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  if (Out)
    Out.write(reinterpret_cast<const char*>(Data.data()),
              static_cast<std::streamsize>(Data.size()));
  // Flushed before the test so that a failed write of buffered data is noticed.
  Out.flush();
  if (!Out) throw EFCreateError("Cannot create file \"" + HostPath + "\".");
}

}  // namespace HostFiles
