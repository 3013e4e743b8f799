#pragma once
// What a package file says about itself. A package file is either a package
// description (INI text standing in for a compiled package) or a shared
// library built by this project, whose description is its PACKAGEINFO resource.
#include <vector>

#include "System.SysUtils.Exceptions.h"

struct TPackageDescription {
  String Name;
  String Description;
  bool RunOnly = false;
  bool IDE = false;
  std::vector<String> Requires;  // bare file names, as written
  bool IsModule = false;
};

// Reads the package file FileName (a Windows path). False with Reason (one line
// for the user, naming the file and line of a malformed description) when the
// file cannot be read or is not a package.
bool ReadPackageFile(const String& FileName, TPackageDescription& Out, String& Reason);
// The same for description text (also the PACKAGEINFO of a module).
bool ParsePackageDescription(const String& Text, const String& FileNameForMessages,
                             TPackageDescription& Out, String& Reason);
