#include "ProgramPaths.h"

#include <filesystem>
#include <system_error>

#include "Winapi.Windows.h"

namespace fs = std::filesystem;

String ProgramDirectory() {
  const String Self = ModuleHostPath(nullptr);
  if (Self.empty()) {
    std::error_code Error;
    return fs::current_path(Error).string();
  }
  return fs::path(Self).parent_path().string();
}

String AddinModulePath() { return ProgramDirectory() + "/" VELMORAN_ADDIN_FILE_NAME; }

String DemoDirectory() {
  std::error_code Error;
  fs::path Beside = fs::path(ProgramDirectory()) / ".." / "share" / "velmoran-ide" / "demo";
  if (fs::is_directory(Beside / "machine", Error)) {
    return fs::weakly_canonical(Beside, Error).string();
  }
#ifdef VELMORAN_DEMO_SOURCE_DIR
  if (fs::is_directory(fs::path(VELMORAN_DEMO_SOURCE_DIR) / "machine", Error)) {
    return VELMORAN_DEMO_SOURCE_DIR;
  }
#endif
  return "";
}
