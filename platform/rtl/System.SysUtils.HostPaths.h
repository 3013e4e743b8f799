#pragma once
// Host paths as the platform holds them (UTF-8 text, like every String) and
// as the C++ library takes them. A std::filesystem::path made from a narrow
// string, and what .string() gives back, are in the system's narrow encoding:
// UTF-8 on Linux, but the ANSI code page in the Windows build, where a letter
// such as "ü" or "Ω" would name another file or none. Every host path that
// goes into std::filesystem or a file stream, or comes out of it, goes
// through these two. On Linux both copy the bytes as they are.
//   PathFromUtf8("/tmp/Jörg") => the path of /tmp/Jörg, on every system
//   Utf8FromPath(std::filesystem::temp_directory_path()) => "C:\\Users\\Jörg\\AppData\\..."
#include <filesystem>
#include <string>

using String = std::string;

inline std::filesystem::path PathFromUtf8(const String& Text) {
  return std::filesystem::path(std::u8string(Text.begin(), Text.end()));
}

inline String Utf8FromPath(const std::filesystem::path& Path) {
  const std::u8string Text = Path.u8string();
  return String(Text.begin(), Text.end());
}
