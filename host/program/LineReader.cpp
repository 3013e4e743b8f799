#include "LineReader.h"

#include <readline/history.h>
#include <readline/readline.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

TLineReader::~TLineReader() = default;

namespace {

class TStreamLineReader : public TLineReader {
 public:
  TStreamLineReader(std::istream& In, std::ostream* Echo) : FIn(In), FEcho(Echo) {}

  bool ReadLine(const String& Prompt, String& Line) override {
    if (!std::getline(FIn, Line)) {
      return false;
    }
    if (FFirst) {
      FFirst = false;
      if (Line.rfind("\xEF\xBB\xBF", 0) == 0) {
        Line.erase(0, 3);
      }
    }
    // Scripts written on Windows end their lines with CR LF.
    if (!Line.empty() && Line.back() == '\r') {
      Line.pop_back();
    }
    if (FEcho != nullptr) {
      // Blank and comment lines read as the transcript's own text, not as
      // commands typed at the prompt.
      size_t First = Line.find_first_not_of(" \t");
      bool Narrative = First == String::npos || Line[First] == '#';
      *FEcho << (Narrative ? String() : Prompt) << Line << '\n' << std::flush;
    }
    return true;
  }

  bool IsInteractive() const override { return false; }

 private:
  std::istream& FIn;
  std::ostream* FEcho;
  bool FFirst = true;
};

// readline keeps its state in globals, so one terminal reader serves the process.
TCompletionSource GCompletions;

char* CompleteWord(const char* Text, int State) {
  static std::vector<String> Matches;
  static size_t Next = 0;
  if (State == 0) {
    Matches.clear();
    Next = 0;
    size_t Len = std::strlen(Text);
    if (GCompletions) {
      for (const String& Word : GCompletions()) {
        if (Word.compare(0, Len, Text) == 0) {
          Matches.push_back(Word);
        }
      }
    }
  }
  if (Next < Matches.size()) {
    return strdup(Matches[Next++].c_str());
  }
  return nullptr;
}

char** CompleteLine(const char* Text, int Start, int /*End*/) {
  // Only the command word is completed; arguments are Windows paths of the
  // simulated machine, which the Linux file-name completion would only mislead.
  rl_attempted_completion_over = 1;
  if (Start != 0) {
    return nullptr;
  }
  return rl_completion_matches(Text, CompleteWord);
}

void AbandonLine(int) {
  // Ctrl-C at the prompt drops the line being typed, as in a shell; the session
  // goes on and quits only on "quit" or Ctrl-D, so shutdown always runs.
  rl_crlf();
  rl_on_new_line();
  rl_replace_line("", 0);
  rl_redisplay();
}

class TTerminalLineReader : public TLineReader {
 public:
  explicit TTerminalLineReader(TCompletionSource Completions) {
    GCompletions = std::move(Completions);
    rl_readline_name = "velmoran-ide";
    rl_attempted_completion_function = CompleteLine;
    using_history();
    std::signal(SIGINT, AbandonLine);
  }

  ~TTerminalLineReader() override {
    std::signal(SIGINT, SIG_DFL);
    GCompletions = nullptr;
  }

  bool ReadLine(const String& Prompt, String& Line) override {
    char* Raw = readline(Prompt.c_str());
    if (Raw == nullptr) {
      return false;
    }
    Line = Raw;
    std::free(Raw);
    if (Line.find_first_not_of(" \t") != String::npos && Line != FLastAdded) {
      add_history(Line.c_str());
      FLastAdded = Line;
    }
    return true;
  }

  bool IsInteractive() const override { return true; }

 private:
  String FLastAdded;
};

}  // namespace

std::unique_ptr<TLineReader> MakeTerminalLineReader(TCompletionSource Completions) {
  return std::make_unique<TTerminalLineReader>(std::move(Completions));
}

std::unique_ptr<TLineReader> MakeStreamLineReader(std::istream& In, std::ostream* Echo) {
  return std::make_unique<TStreamLineReader>(In, Echo);
}
