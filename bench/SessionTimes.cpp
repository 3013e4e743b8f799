// bench_session REPEATS -- PROGRAM ARGS...: runs a whole velmoran-ide session
// (a script, without --quiet) REPEATS times and prints the median, least and
// greatest time of each phase, read from outside as the transcript arrives:
//   start-up      "# the IDE starts on ..." to the first command's prompt line
//   COMMAND       a command's prompt line to the next one (the command's work)
//   quit          "# end of input ..." to the end of the process
// The program may be any launcher of the IDE (a Wine loader too): only the
// transcript's lines are timed, so a launcher's own start is not counted. e.g.
//   bench_session 5 -- build/bench/bin/velmoran-ide --root /tmp/root \
//       --script bench/phases.script
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TPhase {
  std::string Name;
  std::vector<double> Milliseconds;
};

bool StartsWith(const std::string& S, const char* Prefix) { return S.rfind(Prefix, 0) == 0; }

// One run: the phases in the order met, with their times.
bool RunOnce(char** Command, std::vector<std::pair<std::string, double>>& Phases) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return false;
  const pid_t Child = ::fork();
  if (Child < 0) return false;
  if (Child == 0) {
    ::dup2(Pipe[1], 1);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    ::execvp(Command[0], Command);
    std::perror(Command[0]);
    ::_exit(127);
  }
  ::close(Pipe[1]);
  std::string Pending, Open;
  TClock::time_point Since{};
  auto Begin = [&](std::string Name, TClock::time_point At) {
    if (!Open.empty())
      Phases.emplace_back(Open, std::chrono::duration<double, std::milli>(At - Since).count());
    Open = std::move(Name);
    Since = At;
  };
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = ::read(Pipe[0], Buffer, sizeof Buffer);
    if (Got <= 0) break;
    const TClock::time_point At = TClock::now();
    Pending.append(Buffer, static_cast<size_t>(Got));
    size_t End;
    while ((End = Pending.find('\n')) != std::string::npos) {
      std::string Line = Pending.substr(0, End);
      Pending.erase(0, End + 1);
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      if (StartsWith(Line, "# the IDE starts on "))
        Begin("start-up", At);
      else if (StartsWith(Line, "velmoran> "))
        Begin(Line.substr(10), At);
      else if (StartsWith(Line, "# end of input"))
        Begin("quit", At);
    }
  }
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  Begin("", TClock::now());
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: bench_session REPEATS -- PROGRAM ARGS...\n");
    return 2;
  }
  const int Repeats = std::atoi(argv[1]);
  std::vector<TPhase> Table;
  for (int R = 0; R < Repeats; ++R) {
    std::vector<std::pair<std::string, double>> Phases;
    if (!RunOnce(argv + 3, Phases)) {
      std::fprintf(stderr, "bench_session: the session failed\n");
      return 1;
    }
    if (Table.empty())
      for (const auto& [Name, Ms] : Phases) Table.push_back({Name, {}});
    if (Phases.size() != Table.size()) {
      std::fprintf(stderr, "bench_session: the runs' phases differ\n");
      return 1;
    }
    for (size_t I = 0; I < Phases.size(); ++I) Table[I].Milliseconds.push_back(Phases[I].second);
  }
  std::printf("%-40s %10s %10s %10s   (N = %d)\n", "phase", "median ms", "least", "greatest",
              Repeats);
  for (const TPhase& P : Table) {
    const auto [Least, Greatest] =
        std::minmax_element(P.Milliseconds.begin(), P.Milliseconds.end());
    std::printf("%-40s %10.1f %10.1f %10.1f\n", P.Name.c_str(), Median(P.Milliseconds), *Least,
                *Greatest);
  }
  return 0;
}
