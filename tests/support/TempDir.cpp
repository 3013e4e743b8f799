#include "TempDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

TTempDir::TTempDir(const std::string& APrefix, const std::string& ABase) {
  const std::filesystem::path Base =
      ABase.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(ABase);
  std::string Template = (Base / (APrefix + "-XXXXXX")).string();
  if (mkdtemp(Template.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory " + Template + ": " +
                             std::strerror(errno));
  }
  FPath = Template;
}

TTempDir::~TTempDir() {
  if (FKeep) return;
  // A test may have taken the owner's rights away to provoke an error.
  std::error_code Ignored;
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, Ignored);
  std::filesystem::remove_all(FPath, Ignored);
}

std::string TTempDir::File(const std::string& AName) const { return FPath + "/" + AName; }
