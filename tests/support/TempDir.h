#pragma once
// A directory of a test's own: made fresh under the system's temporary
// directory, so that two runs side by side never share a file, and removed with
// everything in it when the object goes.
//
//   TTempDir Temp("velmoran-config");   // /tmp/velmoran-config-Ab12Cd
//   Temp.File("App.velmrn")             // /tmp/velmoran-config-Ab12Cd/App.velmrn
#include <string>

class TTempDir {
 public:
  // A new directory APrefix-XXXXXX under ABase, or under the system's temporary
  // directory when ABase is empty. Raises std::runtime_error naming the reason
  // when it cannot be made.
  explicit TTempDir(const std::string& APrefix = "velmoran", const std::string& ABase = "");
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  // Path() + "/" + AName.
  std::string File(const std::string& AName) const;
  // Leaves the directory behind when the object goes, as evidence of a failure.
  void Keep() { FKeep = true; }

 private:
  std::string FPath;
  bool FKeep = false;
};
