#pragma once
// Tokens of a resource script. The syntax follows the Windows resource
// compiler's where it overlaps: names and keywords, decimal and 0x numbers,
// double-quoted strings with C escapes (and "" for a quote inside), "," and
// BEGIN/END or { }; "//", "/* */" and "#" (at the start of a line) comment.
// A name given with -D on the command line stands for its value: a number when
// the value reads as one, else a string.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Name, Number, String, Comma, Begin, End, Eof };

struct Token {
  TokenKind Kind = TokenKind::Eof;
  std::string Text;    // the name, the string's value, or the number as written
  uint32_t Value = 0;  // numbers
  int Line = 0;
};

// Raised for any fault in a script; the message names the file and line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Where(const std::string& File, int Line);

// Reads "123" or "0x7B" in full; false for anything else or a value above 32 bits.
bool ParseNumber(const std::string& Text, uint32_t& Value);

std::vector<Token> Tokenize(const std::string& Source, const std::string& File,
                            const std::map<std::string, std::string>& Defines);

}  // namespace rc
