#pragma once
// The version of the add-in this program ships with, as its own version
// resource gives it: what the About box and the splash screen show.
#include <string>

using String = std::string;

// "1.0.5" for the module at HostPath (a host path); "" when the file is
// missing or has no version resource.
String AddinVersion(const String& HostPath);
