// The POSIX child: fork and execve, its pipes served by poll from the test's
// thread, SIGKILL to end it.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

void CloseFd(int& Fd) {
  if (Fd >= 0) close(Fd);
  Fd = -1;
}

// The test's own environment with Extra set over it, as NAME=VALUE entries.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& Extra) {
  std::vector<std::string> Result;
  for (char** Entry = environ; *Entry != nullptr; ++Entry) {
    const std::string Text = *Entry;
    const bool Replaced = std::any_of(Extra.begin(), Extra.end(), [&Text](const auto& Variable) {
      return Text.rfind(Variable.first + "=", 0) == 0;
    });
    if (!Replaced) Result.push_back(Text);
  }
  for (const auto& [Name, Value] : Extra) Result.push_back(Name + "=" + Value);
  return Result;
}

std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> Result;
  for (std::string& S : Strings) Result.push_back(S.data());
  Result.push_back(nullptr);
  return Result;
}

[[noreturn]] void Raise(const std::string& What) {
  throw std::runtime_error(What + " failed: " + std::strerror(errno));
}

}  // namespace

struct TChildProcess::TState {
  pid_t Pid = -1;
  int In = -1, Out = -1, Err = -1;
  std::string Input;
  size_t Written = 0;
  bool KeepInputOpen = false;
  std::string OutText, ErrText;
  TClock::time_point Deadline;
  bool TimedOut = false;
  bool Reaped = false;
  int Status = -1;

  // One round of poll over the streams; false once output and error have
  // both ended.
  bool ServeOnce() {
    if (Out < 0 && Err < 0) return false;
    if (!TimedOut && TClock::now() >= Deadline) {
      kill(Pid, SIGKILL);
      TimedOut = true;
    }
    const bool Feeding = In >= 0 && Written < Input.size();
    // A negative descriptor is skipped by poll: closed streams are not polled again.
    pollfd Fds[3] = {{Out, POLLIN, 0}, {Err, POLLIN, 0}, {Feeding ? In : -1, POLLOUT, 0}};
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    const int Timeout = TimedOut ? 1000 : static_cast<int>(std::clamp<long long>(Left, 0, 1000));
    if (poll(Fds, 3, Timeout) <= 0) return true;
    char Buffer[4096];
    for (int I = 0; I < 2; ++I) {
      if ((Fds[I].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t N = read(Fds[I].fd, Buffer, sizeof Buffer);
      if (N > 0)
        (I == 0 ? OutText : ErrText).append(Buffer, static_cast<size_t>(N));
      else if (N == 0 || errno != EINTR)
        CloseFd(I == 0 ? Out : Err);
    }
    if (Feeding && (Fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t N = write(In, Input.data() + Written, Input.size() - Written);
      if (N > 0) Written += static_cast<size_t>(N);
      // Closed once written, or when the child has closed its end.
      const bool Failed = N < 0 && errno != EAGAIN && errno != EINTR;
      if (Failed || (Written == Input.size() && !KeepInputOpen)) CloseFd(In);
    }
    return true;
  }
};

TChildProcess::TChildProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                             const TChildOptions& Options)
    : FState(std::make_unique<TState>()) {
  TState& S = *FState;
  // The test's writes to a child that has gone fail instead of ending the test.
  signal(SIGPIPE, SIG_IGN);
  int In[2] = {-1, -1}, Out[2] = {-1, -1}, Err[2] = {-1, -1};
  // Close-on-exec: no other child started meanwhile keeps these pipes open.
  if (pipe2(In, O_CLOEXEC) != 0 || pipe2(Out, O_CLOEXEC) != 0 ||
      (!Options.ErrorIntoOutput && pipe2(Err, O_CLOEXEC) != 0)) {
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]}) CloseFd(Fd);
    Raise("pipe");
  }
  std::vector<std::string> Argv{Program};
  Argv.insert(Argv.end(), Arguments.begin(), Arguments.end());
  std::vector<std::string> Environment = EnvironmentWith(Options.Environment);
  std::vector<char*> ArgvPointers = Pointers(Argv);
  std::vector<char*> EnvironmentPointers = Pointers(Environment);
  S.Pid = fork();
  if (S.Pid < 0) {
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]}) CloseFd(Fd);
    Raise("fork");
  }
  if (S.Pid == 0) {
    // The child gets the signals as a shell would give them; an ignored
    // SIGPIPE would pass through exec.
    signal(SIGPIPE, SIG_DFL);
    dup2(In[0], STDIN_FILENO);
    dup2(Out[1], STDOUT_FILENO);
    dup2(Options.ErrorIntoOutput ? Out[1] : Err[1], STDERR_FILENO);
    execve(Program.c_str(), ArgvPointers.data(), EnvironmentPointers.data());
    _exit(127);
  }
  close(In[0]);
  close(Out[1]);
  if (Err[1] >= 0) close(Err[1]);
  S.In = In[1];
  S.Out = Out[0];
  S.Err = Err[0];
  fcntl(S.In, F_SETFL, O_NONBLOCK);
  S.Input = Options.Input;
  S.KeepInputOpen = Options.KeepInputOpen;
  if (S.Input.empty() && !S.KeepInputOpen) CloseFd(S.In);
  S.Deadline = TClock::now() + std::chrono::minutes(1);
}

TChildProcess::~TChildProcess() {
  if (!FState->Reaped) {
    Kill();
    Wait();
  }
}

bool TChildProcess::ServeUntil(const std::function<bool(const std::string& Out)>& Stop) {
  for (;;) {
    if (Stop(FState->OutText)) return true;
    if (!FState->ServeOnce()) return false;
  }
}

void TChildProcess::Kill() {
  if (!FState->Reaped) kill(FState->Pid, SIGKILL);
}

int TChildProcess::Wait() {
  TState& S = *FState;
  if (S.Reaped) return S.Status;
  while (S.ServeOnce()) {
  }
  CloseFd(S.In);
  S.Reaped = true;
  int Raw = 0;
  // A child that closed its output may still run: the deadline holds here too.
  for (pid_t Ended; (Ended = waitpid(S.Pid, &Raw, WNOHANG)) != S.Pid;) {
    if (Ended < 0 && errno != EINTR) return S.Status;  // not ours to wait for: -1
    if (!S.TimedOut && TClock::now() >= S.Deadline) {
      kill(S.Pid, SIGKILL);
      S.TimedOut = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!S.TimedOut) S.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
  return S.Status;
}

const std::string& TChildProcess::Out() const { return FState->OutText; }
const std::string& TChildProcess::Err() const { return FState->ErrText; }

std::optional<std::string> TestChildArgument() {
  const char* Value = std::getenv(TestChildVariable);
  if (Value == nullptr) return std::nullopt;
  return std::string(Value);
}

void KillThisProcess() {
  raise(SIGKILL);
  std::abort();  // not reached: SIGKILL cannot be caught
}

std::string ThisProgram() {
  std::string Path(4096, '\0');
  const ssize_t N = readlink("/proc/self/exe", Path.data(), Path.size());
  if (N <= 0) Raise("readlink /proc/self/exe");
  Path.resize(static_cast<size_t>(N));
  return Path;
}
