#pragma once
// The test process's own environment, which the IDE's environment block must
// never reach: set and removed the way each system's C runtime does it. The
// Windows runtime's narrow functions would read the text in the ANSI code
// page, so there the UTF-8 text goes in as UTF-16 (the C++ library's
// conversion of a host path, which these values often are).
#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include "System.SysUtils.HostPaths.h"
#endif

// The value; nullopt when the variable is not set.
inline std::optional<std::string> GetProcessVariable(const std::string& Name) {
#ifdef _WIN32
  const wchar_t* Value = _wgetenv(PathFromUtf8(Name).c_str());
  if (Value == nullptr) return std::nullopt;
  return Utf8FromPath(Value);
#else
  const char* Value = std::getenv(Name.c_str());
  if (Value == nullptr) return std::nullopt;
  return Value;
#endif
}

inline void SetProcessVariable(const std::string& Name, const std::string& Value) {
#ifdef _WIN32
  _wputenv_s(PathFromUtf8(Name).c_str(), PathFromUtf8(Value).c_str());
#else
  ::setenv(Name.c_str(), Value.c_str(), 1);
#endif
}

inline void UnsetProcessVariable(const std::string& Name) {
#ifdef _WIN32
  _wputenv_s(PathFromUtf8(Name).c_str(), L"");  // an empty value removes the variable there
#else
  ::unsetenv(Name.c_str());
#endif
}
