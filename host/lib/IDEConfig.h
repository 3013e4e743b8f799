#pragma once
// The installation as ide.ini describes it: the [IDE] options and the
// environment block the IDE process starts with.
#include <functional>
#include <utility>
#include <vector>

#include "StandInIDE.h"

struct TIDEConfig {
  TIDEOptions Options;
  // [Environment] in file order, each value already expanded against the
  // entries before it.
  std::vector<std::pair<String, String>> Environment;
};

// Reads ROOT/ide.ini (a host path). A missing or unreadable file raises
// EFOpenError; a malformed line or a bad option value raises EParserError
// naming the file and line.
TIDEConfig ReadIDEConfig(const String& IniHostPath);

// "$(NAME)" replaced by the value of NAME (without regard to case) found by
// Lookup; an unknown name or an unclosed "$(" stays as written, so the user
// sees what could not be expanded.
String ExpandMacros(const String& Text,
                    const std::function<bool(const String& Name, String& Value)>& Lookup);
