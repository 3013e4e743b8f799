#include "LineReader.h"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <map>
#include <ostream>

#include "Interruption.h"

namespace {

// readline keeps its state in globals, so one terminal reader serves the process.
TCompletionSource GCompletions;
std::vector<String> GMatches;

bool IsFolder(const String& Candidate) { return !Candidate.empty() && Candidate.back() == '\\'; }

char* NextMatch(const char* /*Text*/, int State) {
  static size_t Next = 0;
  if (State == 0) {
    Next = 0;
  }
  return Next < GMatches.size() ? strdup(GMatches[Next++].c_str()) : nullptr;
}

// A blank after a backslash is part of the word, as the tokenizer reads it.
int IsQuotedBlank(char* Text, int Index) { return Index > 0 && Text[Index - 1] == '\\'; }

// A list of paths shows their last names, as a shell lists files.
String LastName(const String& Match) {
  const size_t End = IsFolder(Match) ? Match.size() - 1 : Match.size();
  const size_t Separator = End == 0 ? String::npos : Match.find_last_of('\\', End - 1);
  return Separator == String::npos ? Match : Match.substr(Separator + 1);
}

void ShowMatches(char** Matches, int Count, int /*Longest*/) {
  std::vector<String> Names;
  std::vector<char*> Shown{nullptr};  // readline skips the common part at [0]
  int Longest = 0;
  for (int I = 1; I <= Count; ++I) Names.push_back(LastName(Matches[I]));
  for (String& Name : Names) {
    Shown.push_back(Name.data());
    Longest = std::max(Longest, static_cast<int>(Name.size()));
  }
  Shown.push_back(nullptr);
  rl_display_match_list(Shown.data(), Count, Longest);
  rl_forced_update_display();
}

char** CompleteLine(const char* Text, int Start, int /*End*/) {
  // Arguments are Windows paths of the simulated machine, which the Linux
  // file-name completion would only mislead.
  rl_attempted_completion_over = 1;
  const char Quote = static_cast<char>(rl_completion_quote_character);
  String Before(rl_line_buffer, static_cast<size_t>(Start));
  if (Quote != '\0' && !Before.empty() && Before.back() == Quote) {
    Before.pop_back();
  }
  std::vector<String> Candidates =
      GCompletions ? GCompletions(Before, Text) : std::vector<String>{};
  if (Candidates.empty()) {
    return nullptr;
  }
  // A folder is not the end of the word: no closing quote, no blank yet.
  if (Candidates.size() == 1 && IsFolder(Candidates[0])) {
    rl_completion_suppress_quote = 1;
    rl_completion_suppress_append = 1;
  }
  GMatches = QuotedCandidates(Candidates, Quote);
  return rl_completion_matches(Text, NextMatch);
}

void AbandonLine() {
  // Ctrl-C at the prompt drops the line being typed, as in a shell; the session
  // goes on and quits only on "quit" or Ctrl-D, so shutdown always runs.
  rl_crlf();
  rl_on_new_line();
  rl_replace_line("", 0);
  rl_redisplay();
}

// readline's own key reader looks at the signals it caught and then waits,
// so SIGTERM or SIGHUP arriving in between was lost and the IDE stayed at
// the prompt. This one waits for a key and for the signals' pipe at once.
int ReadKey(FILE* Stream) {
  const int In = fileno(Stream);
  for (;;) {
    // READERR ends the line unread: a half-typed command is not run.
    if (Interrupted()) return READERR;
    // Ctrl-C is only noted in its handler; the line is dropped here, where
    // readline's calls are safe.
    if (TakeCtrlC()) {
      AbandonLine();
      continue;
    }
    pollfd Fds[2] = {{In, POLLIN, 0}, {InterruptionDescriptor(), POLLIN, 0}};
    if (poll(Fds, 2, -1) < 0 && errno != EINTR) return READERR;
    // A signal first: the loop's top sees what it asks.
    if (Fds[1].revents != 0 || Fds[0].revents == 0) continue;
    unsigned char Key = 0;
    const ssize_t N = read(In, &Key, 1);
    if (N == 1) return Key;
    if (N == 0) return EOF;
    if (errno != EINTR && errno != EAGAIN) return READERR;
  }
}

class TTerminalLineReader : public TLineReader {
 public:
  explicit TTerminalLineReader(TCompletionSource Completions) {
    GCompletions = std::move(Completions);
    rl_readline_name = "velmoran-ide";
    rl_attempted_completion_function = CompleteLine;
    rl_completer_word_break_characters = const_cast<char*>(" \t");
    rl_completer_quote_characters = "\"'";
    rl_char_is_quoted_p = IsQuotedBlank;
    rl_completion_display_matches_hook = ShowMatches;
    // Windows names: Tab finds inventory\ as Inventory\.
    rl_variable_bind("completion-ignore-case", "on");
    using_history();
    // The signals stay with our handlers (see ReadKey), which readline would
    // otherwise replace while it reads.
    rl_catch_signals = 0;
    rl_getc_function = ReadKey;
  }

  ~TTerminalLineReader() override {
    rl_getc_function = rl_getc;
    GCompletions = nullptr;
    // The history readline holds now is its own to keep; the others are ours.
    for (auto& [Prompt, State] : FSaved) {
      if (Prompt == FCurrent || !State) {
        continue;
      }
      for (int I = 0; I < State->length; ++I) {
        free_history_entry(State->entries[I]);
      }
      std::free(State->entries);
    }
  }

  bool ReadLine(const String& Prompt, String& Line) override {
    UseHistoryOf(Prompt);
    char* Raw = readline(Prompt.c_str());
    if (Raw == nullptr) {
      return false;
    }
    Line = Raw;
    std::free(Raw);
    String& Last = FLastAdded[Prompt];
    if (Line.find_first_not_of(" \t") != String::npos && Line != Last) {
      add_history(Line.c_str());
      Last = Line;
    }
    return true;
  }

  bool IsInteractive() const override { return true; }

 private:
  // readline has one history; each prompt's is swapped in before it is read.
  void UseHistoryOf(const String& Prompt) {
    if (Prompt == FCurrent) {
      return;
    }
    FSaved[FCurrent].reset(history_get_history_state());
    auto It = FSaved.find(Prompt);
    if (It != FSaved.end() && It->second) {
      history_set_history_state(It->second.get());
    } else {
      HISTORY_STATE Empty{};
      history_set_history_state(&Empty);
    }
    FCurrent = Prompt;
  }

  std::map<String, String> FLastAdded;
  struct TFree {
    void operator()(HISTORY_STATE* State) const { std::free(State); }
  };
  std::map<String, std::unique_ptr<HISTORY_STATE, TFree>> FSaved;
  String FCurrent;
};

}  // namespace

std::unique_ptr<TLineReader> MakeTerminalLineReader(TCompletionSource Completions) {
  return std::make_unique<TTerminalLineReader>(std::move(Completions));
}
