#pragma once
// The test process's own environment, which the IDE's environment block must
// never reach: set and removed the way each system's C runtime does it.
#include <cstdlib>
#include <string>

inline void SetProcessVariable(const std::string& Name, const std::string& Value) {
#ifdef _WIN32
  _putenv_s(Name.c_str(), Value.c_str());
#else
  ::setenv(Name.c_str(), Value.c_str(), 1);
#endif
}

inline void UnsetProcessVariable(const std::string& Name) {
#ifdef _WIN32
  _putenv_s(Name.c_str(), "");  // an empty value removes the variable there
#else
  ::unsetenv(Name.c_str());
#endif
}
