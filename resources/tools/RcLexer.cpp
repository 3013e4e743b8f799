/*
 * Splits a resource script into tokens, and supplies the number reading and the error prefix that
 * ImageSource.cpp uses too. Tokenize makes a Lexer whose Run takes turns between
 * SkipBlanksAndComments and reading one token at Pos, until it appends an Eof token. The reading
 * methods share Pos and Line, so each must leave Pos just past what it took. A fault throws
 * ScriptError, so a caller gets the full list or none.
 */
#include "RcLexer.h"

#include <cctype>

namespace rc {

std::string Where(const std::string& File, int Line) {
  return File + ":" + std::to_string(Line) + ": ";
}

// Value is written only on success.
bool ParseNumber(const std::string& Text, uint32_t& Value) {
  if (Text.empty()) return false;
  int Base = 10;
  size_t I = 0;
  // With nothing after it, "0x" is read as decimal and fails at the x.
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Base = 16;
    I = 2;
  }
  uint64_t V = 0;
  for (; I < Text.size(); ++I) {
    int C = static_cast<unsigned char>(Text[I]);
    int Digit;
    if (std::isdigit(C)) {
      Digit = C - '0';
    } else if (Base == 16 && std::isxdigit(C)) {
      Digit = std::tolower(C) - 'a' + 10;
    } else {
      return false;
    }
    V = V * static_cast<unsigned>(Base) + static_cast<unsigned>(Digit);
    // Tested after each digit, so V never grows far enough to wrap 64 bits. "0x7B" goes 7, then 7
    // * 16 + 11 = 123, while 4294967296 is refused.
    if (V > 0xFFFFFFFFu) return false;
  }
  Value = static_cast<uint32_t>(V);
  return true;
}

namespace {

// Digits and dots count, so 123 and app.ico are each read as one word; Classify then tells them
// apart.
bool IsNameChar(char C) {
  return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '.';
}

// Keeps references only, so the three arguments must outlive it; Tokenize builds and runs it
// within one expression.
class Lexer {
 public:
  Lexer(const std::string& ASource, const std::string& AFile,
        const std::map<std::string, std::string>& ADefines)
      : Source(ASource), File(AFile), Defines(ADefines) {}

  std::vector<Token> Run() {
    std::vector<Token> Tokens;
    for (;;) {
      SkipBlanksAndComments();
      Token T;
      T.Line = Line;
      if (Pos >= Source.size()) {
        Tokens.push_back(T);
        return Tokens;
      }
      char C = Source[Pos];
      if (C == '"') {
        T.Kind = TokenKind::String;
        T.Text = ReadString();
      } else if (C == ',') {
        T.Kind = TokenKind::Comma;
        T.Text = ",";
        ++Pos;
      } else if (C == '{' || C == '}') {
        T.Kind = C == '{' ? TokenKind::Begin : TokenKind::End;
        T.Text = std::string(1, C);
        ++Pos;
      } else if (IsNameChar(C)) {
        size_t Start = Pos;
        while (Pos < Source.size() && IsNameChar(Source[Pos])) ++Pos;
        T.Text = Source.substr(Start, Pos - Start);
        Classify(T);
      } else {
        throw ScriptError(Where(File, Line) + "unexpected character '" + std::string(1, C) + "'");
      }
      Tokens.push_back(T);
    }
  }

 private:
  // From "/*" at Pos to past its "*/", counting the lines it spans.
  void SkipBlockComment() {
    int StartLine = Line;
    // The search starts past the opener, so the opener's own star cannot serve as part of the
    // closer.
    size_t Close = Source.find("*/", Pos + 2);
    if (Close == std::string::npos)
      throw ScriptError(Where(File, StartLine) + "comment is not closed");
    for (size_t I = Pos; I < Close; ++I)
      if (Source[I] == '\n') ++Line;
    Pos = Close + 2;
  }

  void SkipBlanksAndComments() {
    while (Pos < Source.size()) {
      char C = Source[Pos];
      if (C == '\n') {
        ++Line;
        ++Pos;
        AtLineStart = true;
        continue;
      }
      if (C == ' ' || C == '\t' || C == '\r') {
        ++Pos;
        continue;
      }
      // AtLineStart outlasts blanks, so an indented # still opens a comment; after a token it is
      // false and Run refuses the #.
      bool LineComment = (C == '#' && AtLineStart) || Source.compare(Pos, 2, "//") == 0;
      // Stops at the newline without taking it, so the next round counts the line and sets
      // AtLineStart.
      if (LineComment) {
        while (Pos < Source.size() && Source[Pos] != '\n') ++Pos;
        continue;
      }
      if (Source.compare(Pos, 2, "/*") == 0) {
        SkipBlockComment();
        continue;
      }
      AtLineStart = false;
      return;
    }
  }

  std::string ReadString() {
    int StartLine = Line;
    ++Pos;  // opening quote
    std::string Value;
    for (;;) {
      if (Pos >= Source.size() || Source[Pos] == '\n')
        throw ScriptError(Where(File, StartLine) + "string is not closed on its line");
      char C = Source[Pos++];
      if (C == '"') {
        if (Pos < Source.size() && Source[Pos] == '"') {
          Value += '"';
          ++Pos;
          continue;
        }
        return Value;
      }
      if (C != '\\') {
        Value += C;
        continue;
      }
      // This break leaves the loop for the throw below; those inside the switch end only the
      // switch, and reading goes on.
      if (Pos >= Source.size()) break;
      char E = Source[Pos++];
      switch (E) {
        case 'n':
          Value += '\n';
          break;
        case 'r':
          Value += '\r';
          break;
        case 't':
          Value += '\t';
          break;
        case '\\':
          Value += '\\';
          break;
        case '"':
          Value += '"';
          break;
        case '0':
          Value += '\0';
          break;
        default:
          throw ScriptError(Where(File, Line) + "unknown escape '\\" + std::string(1, E) + "'");
      }
    }
    throw ScriptError(Where(File, StartLine) + "string is not closed");
  }

  void Classify(Token& T) {
    auto Define = Defines.find(T.Text);
    // Defines come first, so they can replace even BEGIN, END or a number. The replacement is not
    // looked up again, and quoted strings never pass through here.
    if (Define != Defines.end()) {
      T.Text = Define->second;
      T.Kind = ParseNumber(T.Text, T.Value) ? TokenKind::Number : TokenKind::String;
      return;
    }
    if (T.Text == "BEGIN") {
      T.Kind = TokenKind::Begin;
    } else if (T.Text == "END") {
      T.Kind = TokenKind::End;
    } else if (std::isdigit(static_cast<unsigned char>(T.Text[0]))) {
      if (!ParseNumber(T.Text, T.Value))
        throw ScriptError(Where(File, Line) + "bad number '" + T.Text + "'");
      T.Kind = TokenKind::Number;
    } else {
      T.Kind = TokenKind::Name;
    }
  }

  const std::string& Source;
  const std::string& File;
  const std::map<std::string, std::string>& Defines;
  size_t Pos = 0;
  int Line = 1;
  bool AtLineStart = true;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& Source, const std::string& File,
                            const std::map<std::string, std::string>& Defines) {
  return Lexer(Source, File, Defines).Run();
}

}  // namespace rc
