// The Win32 child: CreateProcessW with three pipes, each served by a thread of
// its own so that neither side can stall the other, and TerminateProcess to
// end it, which runs none of its shut-down: no atexit handler, no DLL detach,
// no flush of its C runtime's buffers. The child writes its text in the
// console's text mode; CR LF reads as LF here.
#include "ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "ProcessStart.h"
#include "WindowsSupport.h"

namespace {

using TClock = std::chrono::steady_clock;

[[noreturn]] void Raise(const std::string& What) {
  throw std::runtime_error(What + " failed: " + Win32::ErrorText(GetLastError()));
}

// The command-line quoting that the C runtime's argument parser undoes.
std::wstring Quoted(const std::wstring& Argument) {
  if (!Argument.empty() && Argument.find_first_of(L" \t\"") == std::wstring::npos) return Argument;
  std::wstring Out = L"\"";
  size_t Backslashes = 0;
  for (wchar_t C : Argument) {
    if (C == L'\\') {
      ++Backslashes;
      continue;
    }
    Out.append(C == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
    Backslashes = 0;
    Out += C;
  }
  Out.append(Backslashes * 2, L'\\');
  return Out + L"\"";
}

// The test's own environment block with Extra set over it; names compare
// without regard to case, as the system compares them.
std::vector<wchar_t> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& Extra) {
  std::vector<std::wstring> Prefixes;
  for (const auto& Variable : Extra) Prefixes.push_back(Win32::Widen(Variable.first + "="));
  std::vector<wchar_t> Block;
  wchar_t* Own = GetEnvironmentStringsW();
  for (const wchar_t* Entry = Own; *Entry != L'\0'; Entry += std::wcslen(Entry) + 1) {
    bool Replaced = false;
    for (const std::wstring& Prefix : Prefixes)
      Replaced = Replaced || _wcsnicmp(Entry, Prefix.c_str(), Prefix.size()) == 0;
    if (!Replaced) Block.insert(Block.end(), Entry, Entry + std::wcslen(Entry) + 1);
  }
  FreeEnvironmentStringsW(Own);
  for (const auto& [Name, Value] : Extra) {
    const std::wstring Entry = Win32::Widen(Name + "=" + Value);
    Block.insert(Block.end(), Entry.c_str(), Entry.c_str() + Entry.size() + 1);
  }
  Block.push_back(L'\0');
  return Block;
}

struct TPipe {
  HANDLE Read = nullptr, Write = nullptr;
  explicit TPipe(bool ChildReads) {
    SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
    if (!CreatePipe(&Read, &Write, &Inherit, 0)) Raise("CreatePipe");
    // Only the child's end is inherited.
    SetHandleInformation(ChildReads ? Write : Read, HANDLE_FLAG_INHERIT, 0);
  }
};

}  // namespace

struct TChildProcess::TState {
  HANDLE Process = nullptr;
  HANDLE Input = nullptr;  // the test's end of the child's input, while it is open
  bool KeepInputOpen = false;
  std::mutex Lock;
  std::condition_variable Changed;
  std::string OutText, ErrText;
  int OpenOutputs = 0;
  std::thread Feeder, OutReader, ErrReader;
  TClock::time_point Deadline;
  bool TimedOut = false;
  bool Reaped = false;
  int Status = -1;

  void Read(HANDLE Pipe, std::string& Into) {
    char Buffer[4096];
    DWORD Got = 0;
    bool CarriageReturn = false;  // the last chunk ended in CR: LF may follow
    while (ReadFile(Pipe, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) {
      std::lock_guard<std::mutex> Guard(Lock);
      for (DWORD I = 0; I < Got; ++I) {
        if (CarriageReturn && Buffer[I] != '\n') Into += '\r';
        CarriageReturn = Buffer[I] == '\r';
        if (!CarriageReturn) Into += Buffer[I];
      }
      Changed.notify_all();
    }
    CloseHandle(Pipe);
    std::lock_guard<std::mutex> Guard(Lock);
    if (CarriageReturn) Into += '\r';
    --OpenOutputs;
    Changed.notify_all();
  }

  void Terminate() { TerminateProcess(Process, KilledStatus); }
};

TChildProcess::TChildProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                             const TChildOptions& Options)
    : FState(std::make_unique<TState>()) {
  TState& S = *FState;
  TPipe In(true), Out(false);
  std::optional<TPipe> Err;
  if (!Options.ErrorIntoOutput) Err.emplace(false);
  std::wstring CommandLine = Quoted(Win32::Widen(Program));
  for (const std::string& Argument : Arguments)
    CommandLine += L" " + Quoted(Win32::Widen(Argument));
  std::vector<wchar_t> Environment;
  if (!Options.Environment.empty()) Environment = EnvironmentWith(Options.Environment);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = In.Read;
  Startup.hStdOutput = Out.Write;
  Startup.hStdError = Err ? Err->Write : Out.Write;
  PROCESS_INFORMATION Process{};
  const bool Started =
      StartProcess(Win32::Widen(Program), CommandLine, true,
                   Environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                   Environment.empty() ? nullptr : Environment.data(), Startup, Process);
  const DWORD Error = GetLastError();
  CloseHandle(In.Read);
  CloseHandle(Out.Write);
  if (Err) CloseHandle(Err->Write);
  if (!Started) {
    for (HANDLE H : {In.Write, Out.Read, Err ? Err->Read : nullptr})
      if (H != nullptr) CloseHandle(H);
    SetLastError(Error);
    Raise("CreateProcessW");
  }
  CloseHandle(Process.hThread);
  S.Process = Process.hProcess;
  S.Deadline = TClock::now() + std::chrono::minutes(1);
  S.KeepInputOpen = Options.KeepInputOpen;
  S.Input = In.Write;
  S.OpenOutputs = Err ? 2 : 1;
  S.Feeder = std::thread([&S, Input = Options.Input] {
    DWORD Put = 0;
    for (size_t Done = 0; Done < Input.size(); Done += Put) {
      if (!WriteFile(S.Input, Input.data() + Done, static_cast<DWORD>(Input.size() - Done), &Put,
                     nullptr))
        break;
    }
    if (!S.KeepInputOpen) {
      CloseHandle(S.Input);
      S.Input = nullptr;
    }
  });
  S.OutReader = std::thread([&S, Pipe = Out.Read] { S.Read(Pipe, S.OutText); });
  if (Err) S.ErrReader = std::thread([&S, Pipe = Err->Read] { S.Read(Pipe, S.ErrText); });
}

TChildProcess::~TChildProcess() {
  if (!FState->Reaped) {
    Kill();
    Wait();
  }
}

bool TChildProcess::ServeUntil(const std::function<bool(const std::string& Out)>& Stop) {
  TState& S = *FState;
  std::unique_lock<std::mutex> Guard(S.Lock);
  for (;;) {
    if (Stop(S.OutText)) return true;
    if (S.OpenOutputs == 0) return false;
    if (S.TimedOut) {
      S.Changed.wait_for(Guard, std::chrono::milliseconds(100));
    } else if (S.Changed.wait_until(Guard, S.Deadline) == std::cv_status::timeout) {
      S.Terminate();
      S.TimedOut = true;
    }
  }
}

void TChildProcess::Kill() {
  if (!FState->Reaped) FState->Terminate();
}

int TChildProcess::Wait() {
  TState& S = *FState;
  if (S.Reaped) return S.Status;
  S.Reaped = true;
  const auto Left =
      std::chrono::duration_cast<std::chrono::milliseconds>(S.Deadline - TClock::now());
  if (WaitForSingleObject(S.Process, static_cast<DWORD>(std::max<long long>(Left.count(), 0))) !=
      WAIT_OBJECT_0) {
    S.Terminate();
    S.TimedOut = true;
    WaitForSingleObject(S.Process, INFINITE);
  }
  // The child is gone: a write to its input fails now, and its outputs end.
  S.Feeder.join();
  if (S.Input != nullptr) CloseHandle(S.Input);
  S.Input = nullptr;
  S.OutReader.join();
  if (S.ErrReader.joinable()) S.ErrReader.join();
  DWORD Code = 0;
  GetExitCodeProcess(S.Process, &Code);
  CloseHandle(S.Process);
  if (!S.TimedOut) S.Status = static_cast<int>(Code);
  return S.Status;
}

const std::string& TChildProcess::Out() const { return FState->OutText; }
const std::string& TChildProcess::Err() const { return FState->ErrText; }

std::optional<std::string> TestChildArgument() {
  // The wide block, not the C runtime's copy in the ANSI code page: the
  // argument names paths in any script.
  const std::wstring Name = Win32::Widen(TestChildVariable);
  const DWORD Size = GetEnvironmentVariableW(Name.c_str(), nullptr, 0);
  if (Size == 0) return std::nullopt;
  std::wstring Value(Size, L'\0');
  Value.resize(GetEnvironmentVariableW(Name.c_str(), Value.data(), Size));
  return Win32::Narrow(Value);
}

void KillThisProcess() {
  TerminateProcess(GetCurrentProcess(), KilledStatus);
  std::abort();  // not reached: the system ends this process before the call returns
}

std::string ThisProgram() {
  std::wstring Path(32768, L'\0');
  const DWORD N = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
  if (N == 0) Raise("GetModuleFileNameW");
  Path.resize(N);
  return Win32::Narrow(Path);
}
