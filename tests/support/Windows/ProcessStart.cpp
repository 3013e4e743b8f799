/*
 * Starts a child process, waiting a little longer after each failed start that is worth another
 * try.
 */
#include "ProcessStart.h"

bool StartProcess(const std::wstring& Program, std::wstring& CommandLine, bool InheritHandles,
                  DWORD CreationFlags, void* Environment, STARTUPINFOW& Startup,
                  PROCESS_INFORMATION& Process) {
  for (int Attempt = 1;; ++Attempt) {
    if (CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr,
                       InheritHandles ? TRUE : FALSE, CreationFlags, Environment, nullptr, &Startup,
                       &Process) != 0)
      return true;
    const DWORD Error = GetLastError();
    if (Error != ERROR_INTERNAL_ERROR || Attempt == 3) return false;
    // The third failure has returned above, so the waits are 100 and then 200 milliseconds.
    Sleep(100 * Attempt);
  }
}
