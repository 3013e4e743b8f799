#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

std::string ProgramPath() {
  const char* Dir = std::getenv("VELMORAN_BIN_DIR");
  return std::string(Dir != nullptr && *Dir != '\0' ? Dir : VELMORAN_BIN_DIR) + "/velmoran-ide";
}

TProgramResult RunProgram(const std::vector<std::string>& Arguments, const std::string& Input) {
  int In[2], Out[2], Err[2];
  if (pipe(In) != 0 || pipe(Out) != 0 || pipe(Err) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::string Path = ProgramPath();
  pid_t Child = fork();
  if (Child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (Child == 0) {
    // The test ignores SIGPIPE for its own writes; the program gets the
    // signals as a shell would give them.
    signal(SIGPIPE, SIG_DFL);
    dup2(In[0], STDIN_FILENO);
    dup2(Out[1], STDOUT_FILENO);
    dup2(Err[1], STDERR_FILENO);
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]}) {
      close(Fd);
    }
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Path.c_str()));
    for (const std::string& Argument : Arguments) {
      Argv.push_back(const_cast<char*>(Argument.c_str()));
    }
    Argv.push_back(nullptr);
    execv(Path.c_str(), Argv.data());
    _exit(127);
  }
  close(In[0]);
  close(Out[1]);
  close(Err[1]);
  // The program may fill its output pipes before it reads all its input, so
  // input, output and error are served together.
  signal(SIGPIPE, SIG_IGN);
  fcntl(In[1], F_SETFL, O_NONBLOCK);
  size_t Written = 0;
  int InFd = In[1];
  if (Input.empty()) {
    close(InFd);
    InFd = -1;
  }
  TProgramResult Result;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool OutOpen = true, ErrOpen = true;
  while (OutOpen || ErrOpen) {
    // A negative descriptor is skipped by poll: closed streams are not polled again.
    pollfd Fds[3] = {
        {OutOpen ? Out[0] : -1, POLLIN, 0}, {ErrOpen ? Err[0] : -1, POLLIN, 0}, {InFd, POLLOUT, 0}};
    int Count = poll(Fds, 3, 1000);
    if (std::chrono::steady_clock::now() > Deadline) {
      kill(Child, SIGKILL);
      break;
    }
    if (Count <= 0) {
      continue;
    }
    char Buffer[4096];
    for (int I = 0; I < 2; ++I) {
      if ((Fds[I].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        ssize_t N = read(Fds[I].fd, Buffer, sizeof Buffer);
        if (N > 0) {
          (I == 0 ? Result.Out : Result.Err).append(Buffer, static_cast<size_t>(N));
        } else {
          (I == 0 ? OutOpen : ErrOpen) = false;
        }
      }
    }
    if (InFd >= 0 && (Fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t N = write(InFd, Input.data() + Written, Input.size() - Written);
      if (N > 0) {
        Written += static_cast<size_t>(N);
      }
      if (N < 0 || Written == Input.size()) {
        close(InFd);
        InFd = -1;
      }
    }
  }
  if (InFd >= 0) {
    close(InFd);
  }
  close(Out[0]);
  close(Err[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  return Result;
}
