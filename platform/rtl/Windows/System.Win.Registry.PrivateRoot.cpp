#include "System.Win.Registry.PrivateRoot.h"

#include <vector>

#include "System.SysUtils.Exceptions.h"

namespace Registry::PrivateRoot {

namespace {

using Win32::HKEY;

const char* const Prefix = "velmoran-ide HKCU ";
const wchar_t* const SoftwareKey = L"Software";

uint64_t StartOf(HANDLE Process) {
  FILETIME Created, Exited, Kernel, User;
  if (!GetProcessTimes(Process, &Created, &Exited, &Kernel, &User)) return 0;
  return (uint64_t{Created.dwHighDateTime} << 32) | Created.dwLowDateTime;
}

bool AllDigits(const String& S) {
  if (S.empty() || S.size() > 20) return false;
  for (char C : S) {
    if (C < '0' || C > '9') return false;
  }
  return true;
}

// Whether the process a key is named for still runs: the same id, started at
// the same time, not yet ended. One that may not be asked about is taken to run.
bool StillRuns(DWORD ProcessId, uint64_t StartTime) {
  HANDLE Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, ProcessId);
  if (Process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool Runs =
      StartOf(Process) == StartTime && WaitForSingleObject(Process, 0) == WAIT_TIMEOUT;
  CloseHandle(Process);
  return Runs;
}

// A name of ours whose process is gone; false for every other name.
bool IsStale(const String& Name) {
  if (Name.rfind(Prefix, 0) != 0) return false;
  const String Rest = Name.substr(String(Prefix).size());
  const size_t Blank = Rest.find(' ');
  if (Blank == String::npos) return false;
  const String Id = Rest.substr(0, Blank), Start = Rest.substr(Blank + 1);
  if (!AllDigits(Id) || !AllDigits(Start)) return false;
  const unsigned long long ProcessId = std::stoull(Id);
  if (ProcessId > 0xFFFFFFFFull) return false;
  return !StillRuns(static_cast<DWORD>(ProcessId), std::stoull(Start));
}

void RemoveStale(HKEY Software) {
  std::vector<std::wstring> Doomed;
  wchar_t Name[256];
  for (DWORD I = 0;; ++I) {
    DWORD Length = 256;
    const LONG R = RegEnumKeyExW(Software, I, Name, &Length, nullptr, nullptr, nullptr, nullptr);
    if (R == ERROR_MORE_DATA) continue;  // longer than any name of ours
    if (R != ERROR_SUCCESS) break;
    if (IsStale(Win32::Narrow(Name, Length))) Doomed.emplace_back(Name, Length);
  }
  // Another process starting now may remove the same key first; either way it goes.
  for (const std::wstring& Key : Doomed) RegDeleteTreeW(Software, Key.c_str());
}

[[noreturn]] void Refused(const String& What, LONG Error) {
  throw ERegistryException("The registry's private key HKEY_CURRENT_USER\\Software\\" + OwnName() +
                           " cannot be " + What + ": " +
                           Win32::ErrorText(static_cast<DWORD>(Error)));
}

}  // namespace

String NameFor(DWORD ProcessId, uint64_t StartTime) {
  return Prefix + std::to_string(ProcessId) + " " + std::to_string(StartTime);
}

const String& OwnName() {
  // Never destroyed: the key is removed by a static's destructor at exit.
  static const String* const Name =
      new String(NameFor(GetCurrentProcessId(), StartOf(GetCurrentProcess())));
  return *Name;
}

Win32::HKEY Make() {
  HKEY Software = nullptr;
  LONG R = RegOpenKeyExW(Win32::CurrentUserKey(), SoftwareKey, 0, KEY_READ | KEY_CREATE_SUB_KEY,
                         &Software);
  if (R != ERROR_SUCCESS) Refused("made", R);
  RemoveStale(Software);
  HKEY Root = nullptr;
  DWORD Disposition = 0;
  R = RegCreateKeyExW(Software, Win32::Widen(OwnName()).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &Root, &Disposition);
  RegCloseKey(Software);
  if (R != ERROR_SUCCESS) Refused("made", R);
  return Root;
}

void Remove(Win32::HKEY Root) {
  if (Root != nullptr) RegCloseKey(Root);
  const std::wstring Path = std::wstring(SoftwareKey) + L"\\" + Win32::Widen(OwnName());
  RegDeleteTreeW(Win32::CurrentUserKey(), Path.c_str());
}

}  // namespace Registry::PrivateRoot
