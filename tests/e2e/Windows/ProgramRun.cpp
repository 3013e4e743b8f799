// The Windows runner: CreateProcessW with three pipes, each served by a
// thread of its own so that neither side can stall the other. The program
// writes its text in the console's text mode; CR LF reads as LF here, so the
// transcripts compare as the Linux build's do.
#include "ProgramRun.h"

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "WindowsSupport.h"

namespace {

// The command-line quoting that the C runtime's argument parser undoes.
std::wstring Quoted(const std::wstring& Argument) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!Argument.empty() && Argument.find_first_of(L" \t\"") == std::wstring::npos) return Argument;
  std::wstring Out = L"\"";
  size_t Backslashes = 0;
  for (wchar_t C : Argument) {
    if (C == L'\\') {
      ++Backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote: there each is doubled and one more escapes
    // the quote, so one backslash and a quote become three backslashes and a quote. Before other
    // characters the count stays as it was.
    Out.append(C == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
    Backslashes = 0;
    Out += C;
  }
  Out.append(Backslashes * 2, L'\\');
  return Out + L"\"";
}

std::string WithoutCarriageReturns(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    // Only a CR directly before an LF is dropped; a lone one stays in the text.
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') continue;
    Out += Text[I];
  }
  return Out;
}

// Reads until ReadFile fails, as it does once the last write end of the pipe is closed and the
// pipe is empty.
void Drain(HANDLE Pipe, std::string& Into) {
  char Buffer[4096];
  DWORD Got = 0;
  while (ReadFile(Pipe, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) Into.append(Buffer, Got);
}

struct TPipe {
  HANDLE Read = nullptr, Write = nullptr;
  explicit TPipe(bool ChildReads) {
    SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
    if (!CreatePipe(&Read, &Write, &Inherit, 0)) throw std::runtime_error("CreatePipe failed");
    // Only the child's end is inherited.
    SetHandleInformation(ChildReads ? Write : Read, HANDLE_FLAG_INHERIT, 0);
  }
};

}  // namespace

// The environment variable wins over the directory compiled in; set but empty, it counts as unset.
std::string ProgramPath() {
  const char* Dir = std::getenv("VELMORAN_BIN_DIR");
  return std::string(Dir != nullptr && *Dir != '\0' ? Dir : VELMORAN_BIN_DIR) + "/velmoran-ide.exe";
}

TProgramResult RunProgram(const std::vector<std::string>& Arguments, const std::string& Input) {
  TPipe In(true), Out(false), Err(false);
  std::wstring CommandLine = Quoted(Win32::Widen(ProgramPath()));
  for (const std::string& Argument : Arguments)
    CommandLine += L" " + Quoted(Win32::Widen(Argument));
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  Startup.dwFlags = STARTF_USESTDHANDLES;
  Startup.hStdInput = In.Read;
  Startup.hStdOutput = Out.Write;
  Startup.hStdError = Err.Write;
  PROCESS_INFORMATION Process{};
  // CreateProcessW may write to the command line it is given, hence the mutable data().
  if (!CreateProcessW(Win32::Widen(ProgramPath()).c_str(), CommandLine.data(), nullptr, nullptr,
                      TRUE, 0, nullptr, nullptr, &Startup, &Process))
    throw std::runtime_error("CreateProcessW failed: " + Win32::ErrorText(GetLastError()));
  CloseHandle(Process.hThread);
  // The child holds its own copies of these ends. Were Out.Write or Err.Write kept open here, the
  // readers would never see the end of the output and the joins would hang.
  CloseHandle(In.Read);
  CloseHandle(Out.Write);
  CloseHandle(Err.Write);
  TProgramResult Result;
  std::thread Feeder([&] {
    DWORD Put = 0;
    for (size_t Done = 0; Done < Input.size(); Done += Put) {
      if (!WriteFile(In.Write, Input.data() + Done, static_cast<DWORD>(Input.size() - Done), &Put,
                     nullptr))
        break;
    }
    // Closing the write end is what gives the child its end of input; with empty Input this
    // happens at once.
    CloseHandle(In.Write);
  });
  std::thread OutReader(Drain, Out.Read, std::ref(Result.Out));
  std::thread ErrReader(Drain, Err.Read, std::ref(Result.Err));
  // After 60 seconds the child is killed with status 137, the value a shell reports for SIGKILL.
  if (WaitForSingleObject(Process.hProcess, 60000) != WAIT_OBJECT_0)
    TerminateProcess(Process.hProcess, 128 + 9);
  // The readers append to Result by reference, so it may be used only after they are joined.
  Feeder.join();
  OutReader.join();
  ErrReader.join();
  DWORD Status = 0;
  GetExitCodeProcess(Process.hProcess, &Status);
  CloseHandle(Process.hProcess);
  CloseHandle(Out.Read);
  CloseHandle(Err.Read);
  // Done on the whole text, since a CR LF pair may be split between two reads.
  Result.Out = WithoutCarriageReturns(Result.Out);
  Result.Err = WithoutCarriageReturns(Result.Err);
  Result.Status = static_cast<int>(Status);
  return Result;
}
