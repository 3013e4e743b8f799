#pragma once
// Where the session's command lines come from: the prompt of a terminal (line
// editing and history through readline), or a stream (a script file, or
// standard input when it is not a terminal), whose lines are echoed behind the
// prompt so that the output reads as a transcript of the session.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

using String = std::string;

class TLineReader {
 public:
  virtual ~TLineReader();
  // The next line without its line break; false at the end of the input.
  virtual bool ReadLine(const String& Prompt, String& Line) = 0;
  // True for a person at a prompt: a failing command then ends nothing.
  virtual bool IsInteractive() const = 0;
};

// Words that Tab completes as the first word of a line; asked anew at every
// completion, so that it can follow what the session is doing (a dialog up).
using TCompletionSource = std::function<std::vector<String>()>;

std::unique_ptr<TLineReader> MakeTerminalLineReader(TCompletionSource Completions);
// Echo, when given, receives each line read behind its prompt.
std::unique_ptr<TLineReader> MakeStreamLineReader(std::istream& In, std::ostream* Echo);
