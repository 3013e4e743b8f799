#pragma once
// Where the session's command lines come from: the prompt of a terminal (line
// editing, Tab completion, and a history of its own for each prompt, so that
// Up at the dialog's prompt brings back dialog lines only), or a stream (a script file, or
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

// What Tab may put for the word being typed: Before is the line in front of the
// word, Word the word so far, behind its opening quote if it has one. Whole
// words, unquoted; a folder ends in '\' and is not a finished word. Asked anew
// at every Tab, so that it can follow what the session is doing (a dialog up).
// The reader quotes what holds blanks.
using TCompletionSource =
    std::function<std::vector<String>(const String& Before, const String& Word)>;

// The text that replaces the word being typed for each candidate: Quote is the
// quote the word was opened with ('\0' for none). A candidate holding a blank
// in an unquoted word is put in double quotes, and then every candidate is, so
// that they keep the common beginning readline completes to; a finished word
// gets its closing quote.
//   QuotedCandidates({"My Dir\", "Mine.dproj"}, '\0') => {"\"My Dir\", "\"Mine.dproj\""}
//   QuotedCandidates({"My Dir\"}, '"')               => {"My Dir\"}
std::vector<String> QuotedCandidates(const std::vector<String>& Candidates, char Quote);

std::unique_ptr<TLineReader> MakeTerminalLineReader(TCompletionSource Completions);
// Echo, when given, receives each line read behind its prompt.
std::unique_ptr<TLineReader> MakeStreamLineReader(std::istream& In, std::ostream* Echo);
