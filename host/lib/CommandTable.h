#pragma once
// A table of the lines a prompt takes: each row holds the command's word, its
// arguments, its help line and its handler, and the table does the rest that
// every prompt needs alike: the lookup (without regard to case), the argument
// count, the usage message, the help text and the words Tab offers.
//
//   TCommandTable Table("session");
//   Table.Add({"open", "PATH", "open a project or group", 1, 1, {TArgumentKind::ProjectOrGroup},
//              [&](const TArguments& A) { IDE.Open(A[0]); }});
//   Table.Execute({"open", "App.dproj"});   runs the handler with [App.dproj]
//   Table.Execute({"opne"})                  => ECommandUsageError: Unknown session command
//                                              "opne"; did you mean open? Type help for the list.
//   Table.Execute({"open", "My", "App.dproj"})
//                                            => ECommandUsageError: usage: open PATH. A path
//                                              that holds blanks goes in double quotes:
//                                              open "My App.dproj"
#include <functional>
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;

// A line that names no command of the table, or gives it the wrong number of
// words. Its message says what to type instead and is shown as it is.
class ECommandUsageError : public Exception {
 public:
  using Exception::Exception;
  ~ECommandUsageError() override;
  String ClassName() const override;
};

// What an argument is, for the words Tab offers and for the usage message.
enum class TArgumentKind {
  Text,
  Project,         // a .dproj file
  ProjectOrGroup,  // a .dproj or .groupproj file
  Package,         // a .bpl file
  LoadedPackage,   // a package the IDE has listed, by file name
  Command,         // a command word of the prompt
  Box,             // a box of the dialog that is up
  MenuCaption,     // the caption of a Project menu item
};

// Paths are Windows paths that a user quotes where they hold blanks.
bool IsPathArgument(TArgumentKind Kind);

// Any number of words after MinArgs: the last argument runs to the end of the line.
constexpr int kRestOfLine = -1;

using TArguments = std::vector<String>;

struct TCommandRow {
  String Name;       // "open"
  String Arguments;  // as help shows them: "PATH NEW", "[-l]"
  String Help;       // one line, lower case, no full stop
  int MinArgs = 0;
  int MaxArgs = 0;  // or kRestOfLine
  // The kind of each argument in turn; the last one holds for any further words.
  std::vector<TArgumentKind> Kinds;
  // Gets the words after the command's own; what it raises is the line's error.
  std::function<void(const TArguments& Arguments)> Handler;

  // The kind of the argument at Index (0 is the first after the command word).
  TArgumentKind KindOf(size_t Index) const;
};

class TCommandTable {
 public:
  // Where names the prompt in messages: "session" gives "Unknown session command".
  explicit TCommandTable(String Where);

  void Add(TCommandRow Row);
  const std::vector<TCommandRow>& Rows() const { return FRows; }
  // The row of that name (compared without regard to case), or nullptr.
  const TCommandRow* Find(const String& Name) const;
  std::vector<String> Names() const;

  // Looks Words[0] up, checks the count of the words after it and runs the
  // row's handler with them. Raises ECommandUsageError before anything runs
  // when the line does not fit a row.
  void Execute(const std::vector<String>& Words) const;
  // The same check without running anything: the row the line is for.
  const TCommandRow& Check(const std::vector<String>& Words) const;

  // Every row, one a line: "  open PATH   open a project ...", aligned.
  std::vector<String> HelpLines() const;

 private:
  [[noreturn]] void Unknown(const String& Word) const;
  [[noreturn]] void WrongCount(const TCommandRow& Row, const std::vector<String>& Words) const;
  String FWhere;
  std::vector<TCommandRow> FRows;
};

// "usage: save-as PATH NEW"
String UsageOf(const TCommandRow& Row);
// "usage: open PATH" and, under it, "  open a project ..."
std::vector<String> DescribeRow(const TCommandRow& Row);

// The word of Candidates that Word most likely is a slip of the keys for (one
// or two letters wrong, left out, added or swapped, compared without regard to
// case), or "" when none is that close. A tie is no answer either.
//   NearestWord("Requird", {"DefaultPath", "Required", "Forbidden"}) => "Required"
//   NearestWord("xyz", {"open", "add"}) => ""
String NearestWord(const String& Word, const std::vector<String>& Candidates);
