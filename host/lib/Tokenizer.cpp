#include "Tokenizer.h"

ECommandSyntaxError::~ECommandSyntaxError() = default;
String ECommandSyntaxError::ClassName() const { return "ECommandSyntaxError"; }

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

bool IsEscapable(char C) { return IsBlank(C) || C == '\'' || C == '"' || C == '#'; }

bool EndsWord(const String& Line, size_t At) { return At >= Line.size() || IsBlank(Line[At]); }

}  // namespace

std::vector<String> TokenizeLine(const String& Line) {
  std::vector<String> Words;
  String Word;
  bool InWord = false;  // a word has begun, even if it is still empty ("")
  size_t I = 0;
  const size_t N = Line.size();
  while (I < N) {
    char C = Line[I];
    if (IsBlank(C)) {
      if (InWord) {
        Words.push_back(Word);
        Word.clear();
        InWord = false;
      }
      ++I;
    } else if (C == '#' && !InWord) {
      break;
    } else if (C == '\\') {
      if (I + 1 < N && IsEscapable(Line[I + 1])) {
        Word += Line[I + 1];
        I += 2;
      } else {
        Word += C;
        ++I;
      }
      InWord = true;
    } else if (C == '\'') {
      size_t Close = Line.find('\'', I + 1);
      if (Close == String::npos) {
        throw ECommandSyntaxError("Unclosed single quote; end the text with '.");
      }
      Word.append(Line, I + 1, Close - I - 1);
      I = Close + 1;
      InWord = true;
    } else if (C == '"') {
      size_t J = I + 1;
      bool Closed = false;
      bool Escaped = false;
      while (J < N) {
        // A Windows path often ends in a backslash; before the quote that
        // ends the word (a blank or the end of the line follows) the
        // backslash is taken as itself, so "C:\Dir\" is C:\Dir\.
        if (Line[J] == '\\' && J + 1 < N && Line[J + 1] == '"' && !EndsWord(Line, J + 2)) {
          Escaped = true;
          Word += '"';
          J += 2;
        } else if (Line[J] == '"') {
          Closed = true;
          break;
        } else {
          Word += Line[J++];
        }
      }
      if (!Closed) {
        throw ECommandSyntaxError(
            Escaped ? "Unclosed double quote; end the text with \". Inside double quotes \\\" "
                      "is a quote mark, and a backslash is itself only right before the "
                      "closing quote; or write the word in single quotes."
                    : "Unclosed double quote; end the text with \".");
      }
      I = J + 1;
      InWord = true;
    } else {
      Word += C;
      ++I;
      InWord = true;
    }
  }
  if (InWord) {
    Words.push_back(Word);
  }
  return Words;
}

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
