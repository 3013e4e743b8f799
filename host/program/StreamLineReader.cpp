// The system-independent part of the line readers: script and piped input,
// and the quoting of completion candidates. The prompt is the system's:
// readline in Unix/LineReader.cpp, the console in Windows/LineReader.cpp.
#include <istream>
#include <ostream>

#include "LineReader.h"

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

bool IsFolder(const String& Candidate) { return !Candidate.empty() && Candidate.back() == '\\'; }

}  // namespace

std::vector<String> QuotedCandidates(const std::vector<String>& Candidates, char Quote) {
  if (Quote != '\0') {
    return Candidates;
  }
  bool Blanks = false;
  for (const String& Candidate : Candidates) {
    Blanks = Blanks || Candidate.find_first_of(" \t'") != String::npos ||
             (!Candidate.empty() && Candidate[0] == '#');
  }
  if (!Blanks) {
    return Candidates;
  }
  std::vector<String> Result;
  Result.reserve(Candidates.size());
  for (const String& Candidate : Candidates) {
    Result.push_back("\"" + Candidate + (IsFolder(Candidate) ? "" : "\""));
  }
  return Result;
}

std::unique_ptr<TLineReader> MakeStreamLineReader(std::istream& In, std::ostream* Echo) {
  return std::make_unique<TStreamLineReader>(In, Echo);
}
