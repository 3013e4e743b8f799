#include "Tokenizer.h"

ECommandSyntaxError::~ECommandSyntaxError() = default;
String ECommandSyntaxError::ClassName() const { return "ECommandSyntaxError"; }

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

bool IsEscapable(char C) { return IsBlank(C) || C == '\'' || C == '"' || C == '#'; }

bool EndsWord(const String& Line, size_t At) { return At >= Line.size() || IsBlank(Line[At]); }

}  // namespace

namespace {

// One pass over a command line; each step takes one piece of it at FAt.
class TLineTokenizer {
 public:
  explicit TLineTokenizer(const String& Line) : FLine(Line) {}

  std::vector<String> Words() {
    while (FAt < FLine.size()) {
      const char C = FLine[FAt];
      if (IsBlank(C))
        Blank();
      else if (C == '#' && !FInWord)
        break;
      else if (C == '\\')
        Backslash();
      else if (C == '\'')
        SingleQuoted();
      else if (C == '"')
        DoubleQuoted();
      else
        Take(C, 1);
    }
    if (FInWord) FWords.push_back(FWord);
    return std::move(FWords);
  }

 private:
  void Blank() {
    if (FInWord) {
      FWords.push_back(FWord);
      FWord.clear();
      FInWord = false;
    }
    ++FAt;
  }

  // C into the word, for Width characters of the line.
  void Take(char C, size_t Width) {
    FWord += C;
    FAt += Width;
    FInWord = true;
  }

  void Backslash() {
    if (FAt + 1 < FLine.size() && IsEscapable(FLine[FAt + 1]))
      Take(FLine[FAt + 1], 2);
    else
      Take('\\', 1);
  }

  void SingleQuoted() {
    const size_t Close = FLine.find('\'', FAt + 1);
    if (Close == String::npos)
      throw ECommandSyntaxError("Unclosed single quote; end the text with '.");
    FWord.append(FLine, FAt + 1, Close - FAt - 1);
    FAt = Close + 1;
    FInWord = true;
  }

  void DoubleQuoted() {
    const size_t N = FLine.size();
    size_t J = FAt + 1;
    bool Escaped = false;
    while (J < N && FLine[J] != '"') {
      // A Windows path often ends in a backslash; before the quote that ends
      // the word (a blank or the end of the line follows) the backslash is
      // taken as itself, so "C:\Dir\" is C:\Dir\.
      if (FLine[J] == '\\' && J + 1 < N && FLine[J + 1] == '"' && !EndsWord(FLine, J + 2)) {
        Escaped = true;
        FWord += '"';
        J += 2;
      } else {
        FWord += FLine[J++];
      }
    }
    if (J >= N)
      throw ECommandSyntaxError(
          Escaped ? "Unclosed double quote; end the text with \". Inside double quotes \\\" "
                    "is a quote mark, and a backslash is itself only right before the "
                    "closing quote; or write the word in single quotes."
                  : "Unclosed double quote; end the text with \".");
    FAt = J + 1;
    FInWord = true;
  }

  const String& FLine;
  size_t FAt = 0;
  std::vector<String> FWords;
  String FWord;
  bool FInWord = false;  // a word has begun, even if it is still empty ("")
};

}  // namespace

std::vector<String> TokenizeLine(const String& Line) { return TLineTokenizer(Line).Words(); }

String QuoteWord(const String& Word) {
  if (Word.empty()) {
    return "\"\"";
  }
  bool Plain = Word[0] != '#' && Word.find("\\#") == String::npos;
  for (char C : Word) {
    if (IsBlank(C) || C == '\'' || C == '"') {
      Plain = false;
    }
  }
  if (Plain) {
    return Word;
  }
  // Inside double quotes only \" is special, and a backslash right before the
  // closing quote is itself, so a word without a double quote needs nothing more.
  if (Word.find('"') == String::npos) {
    return "\"" + Word + "\"";
  }
  if (Word.find('\'') == String::npos) {
    return "'" + Word + "'";
  }
  // Backslash escapes cannot be misread: a backslash before anything that is not
  // escapable, another backslash included, stands for itself.
  String Result;
  for (char C : Word) {
    if (IsEscapable(C)) {
      Result += '\\';
    }
    Result += C;
  }
  return Result;
}

String JoinWords(const std::vector<String>& Words, size_t From) {
  String Result;
  for (size_t I = From; I < Words.size(); ++I) {
    Result += (I > From ? " " : "") + Words[I];
  }
  return Result;
}
