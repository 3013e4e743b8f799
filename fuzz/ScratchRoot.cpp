#include "ScratchRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string& Root() {
  static std::string Dir;
  return Dir;
}

void RemoveRoot() {
  std::error_code Ignored;
  if (!Root().empty()) std::filesystem::remove_all(Root(), Ignored);
}

}  // namespace

const std::string& ScratchRoot() {
  if (Root().empty()) {
    // Memory-backed when the machine has it: every save syncs its file, and on
    // a disk that, not the code under test, would set the pace.
    std::error_code Error;
    const char* Tmp = std::getenv("TMPDIR");
    std::string Base = std::filesystem::is_directory("/dev/shm", Error) ? "/dev/shm"
                       : Tmp && *Tmp                                    ? Tmp
                                                                        : "/tmp";
    std::string Pattern = Base + "/velmoran-fuzz-XXXXXX";
    if (!mkdtemp(Pattern.data())) std::abort();
    Root() = Pattern;
    std::atexit(RemoveRoot);
  }
  return Root();
}
