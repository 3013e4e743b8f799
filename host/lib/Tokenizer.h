#pragma once
// Splits one command line into words the way a shell would, with one bend for
// Windows paths: a backslash escapes only a blank, a quote or '#', and stands
// for itself before anything else, so C:\Work\App.dproj needs no doubling.
//
//   open C:\Work\App.dproj          => [open] [C:\Work\App.dproj]
//   invoke "Package Velmoran"       => [invoke] [Package Velmoran]
//   set Required 'a b|c' # comment  => [set] [Required] [a b|c]
//   env X=it\'s                     => [env] [X=it's]
//   set DefaultPath ""              => [set] [DefaultPath] []
//
// Single quotes take everything up to the next single quote literally. Double
// quotes do too, except that \" stands for a double quote inside them, unless
// that quote ends the word (a blank or the end of the line follows): then the
// backslash is itself and the quote closes, so env "P=C:\a\" ends in C:\a\.
// A '#' at the start of a word begins a comment that runs to the end of the line.
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;

// A line the tokenizer cannot split: an unclosed quote.
class ECommandSyntaxError : public Exception {
 public:
  using Exception::Exception;
  ~ECommandSyntaxError() override;
  String ClassName() const override;
};

// The words of Line; an empty or comment-only line gives none.
std::vector<String> TokenizeLine(const String& Line);

// Writes a word back so that TokenizeLine reads it as that one word again:
// as it is where nothing in it needs quoting, else in double quotes (as a
// Windows user quotes a path), else in single quotes, else with backslashes.
//   QuoteWord("C:\Work\App.dproj")  => C:\Work\App.dproj
//   QuoteWord("C:\My Work\")        => "C:\My Work\"
//   QuoteWord("say \"hi\"")          => 'say "hi"'
String QuoteWord(const String& Word);

// Words[From], Words[From + 1], ... joined by single blanks: the text of a
// command whose last argument runs to the end of the line.
String JoinWords(const std::vector<String>& Words, size_t From = 0);
