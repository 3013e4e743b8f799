#pragma once
// CreateProcessW as the tests start their children. Under load Wine has been
// seen to end a process it had just made before the process began, and then
// to fail the call with ERROR_INTERNAL_ERROR: nothing of the child ran, so
// the start is tried again, up to three times in all. Any other failure is
// the call's own. The arguments are CreateProcessW's, for an application
// named in full.
#include <string>

#include "WindowsSupport.h"

bool StartProcess(const std::wstring& Program, std::wstring& CommandLine, bool InheritHandles,
                  DWORD CreationFlags, void* Environment, STARTUPINFOW& Startup,
                  PROCESS_INFORMATION& Process);
