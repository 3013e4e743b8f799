/*
 * Derives the add-in's and the demo's locations from the directory of the running program, so an
 * installed tree can be moved as a whole.
 */
#include "ProgramPaths.h"

#include <filesystem>
#include <system_error>

#include "System.SysUtils.HostPaths.h"
#include "Winapi.Windows.h"

namespace fs = std::filesystem;

String ProgramDirectory() {
  const String Self = ModuleHostPath(nullptr);
  // Without a module path the current directory stands in; if that fails too, the result is empty.
  if (Self.empty()) {
    std::error_code Error;
    return Utf8FromPath(fs::current_path(Error));
  }
  return Utf8FromPath(PathFromUtf8(Self).parent_path());
}

// Joined by the system's own separator: the name is shown to the user.
String AddinModulePath() {
  return Utf8FromPath(PathFromUtf8(ProgramDirectory()) / VELMORAN_ADDIN_FILE_NAME);
}

String DemoDirectory() {
  std::error_code Error;
  fs::path Beside = PathFromUtf8(ProgramDirectory()) / ".." / "share" / "velmoran-ide" / "demo";
  // Testing for machine, not just demo, passes over a folder without it.
  if (fs::is_directory(Beside / "machine", Error)) {
    return Utf8FromPath(fs::weakly_canonical(Beside, Error));
  }
#ifdef VELMORAN_DEMO_SOURCE_DIR
  if (fs::is_directory(PathFromUtf8(VELMORAN_DEMO_SOURCE_DIR) / "machine", Error)) {
    return VELMORAN_DEMO_SOURCE_DIR;
  }
#endif
  return "";
}
