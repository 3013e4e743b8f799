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
    const char* Tmp = std::getenv("TMPDIR");
    std::string Pattern = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/velmoran-fuzz-XXXXXX";
    if (!mkdtemp(Pattern.data())) std::abort();
    Root() = Pattern;
    std::atexit(RemoveRoot);
  }
  return Root();
}
