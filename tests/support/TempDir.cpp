#include "TempDir.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "System.SysUtils.HostPaths.h"

TTempDir::TTempDir(const std::string& APrefix, const std::string& ABase) {
  const std::filesystem::path Base =
      ABase.empty() ? std::filesystem::temp_directory_path() : PathFromUtf8(ABase);
  // create_directory makes the directory only if it is new, on every system.
  std::mt19937 Random(std::random_device{}());
  const char* const Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::error_code Error;
  // A name already taken gives false with no error, and another is drawn; a real error, such as a
  // missing base, ends the loop at once. After 100 taken names Error is still clear, which selects
  // the second message below.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    std::string Name = APrefix + "-";
    // 62 is the length of Letters.
    for (int I = 0; I < 6; ++I) Name += Letters[Random() % 62];
    const std::filesystem::path Candidate = Base / PathFromUtf8(Name);
    if (std::filesystem::create_directory(Candidate, Error)) {
      FPath = Utf8FromPath(Candidate);
      return;
    }
    if (Error) break;
  }
  throw std::runtime_error("cannot make a temporary directory under " + Utf8FromPath(Base) + ": " +
                           (Error ? Error.message() : "every name tried exists"));
}

TTempDir::~TTempDir() {
  if (FKeep) return;
  // Making the path allocates, and on Windows converts to UTF-16, which
  // throws on a malformed name: a directory left behind is better than a test
  // run ended in a destructor.
  try {
    // A test may have taken the owner's rights away to provoke an error.
    const std::filesystem::path Path = PathFromUtf8(FPath);
    std::error_code Ignored;
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(Path, Ignored);
  } catch (...) {
    // Nothing to report it to.
  }
}

std::string TTempDir::File(const std::string& AName) const { return FPath + "/" + AName; }
