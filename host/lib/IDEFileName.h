#pragma once
// File names as a user's command or a module hands them to the IDE.
#include "System.SysUtils.Strings.h"

// Every '/' made a '\': Windows takes either as a separator, and the full
// names it reports carry '\' only. "C:\Work/App.dproj" => "C:\Work\App.dproj"
String WindowsSeparators(String Path);

// The name the IDE works with: blanks around it trimmed, one pair of double
// quotes taken off, '/' read as '\'. " "C:/Work/My App.dproj" " =>
// "C:\Work\My App.dproj"; "" stays "".
String IDEFileName(const String& Text);
