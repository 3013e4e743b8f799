#pragma once
// The IDE process's environment block, Windows style: names compared without
// regard to case, first-set order kept. It is never written into the Linux
// process environment.
#include <string>
#include <utility>
#include <vector>

using String = std::string;

// "" when the variable is not set.
String GetEnvironmentVariable(const String& Name);
bool IsEnvironmentVariableSet(const String& Name);
// Sets or replaces (keeping the first spelling of the name); returns false for an
// empty name or one containing '='.
bool SetEnvironmentVariable(const String& Name, const String& Value);
bool DeleteEnvironmentVariable(const String& Name);
std::vector<std::pair<String, String>> GetEnvironmentBlock();
void ClearEnvironmentBlock();
// Called after every change (the host traces PATH changes with it).
using TEnvironmentObserver = void (*)(const String& Name, const String& OldValue,
                                      const String& NewValue);
void SetEnvironmentObserver(TEnvironmentObserver Observer);
