#pragma once
// The commands of a session and the lines a modal dialog takes while it is up:
// their names, arguments and one-line summaries, from which help is printed and
// the number of arguments is checked before anything runs.
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;

struct TCommandInfo {
  const char* Name;
  const char* Arguments;  // as shown in help: "PATH NEW", "[-l]"
  const char* Summary;
  int MinArgs;
  int MaxArgs;  // kRestOfLine: the remaining words are joined by blanks
};

constexpr int kRestOfLine = -1;

// A command that is unknown or given the wrong number of arguments.
class ECommandUsageError : public Exception {
 public:
  using Exception::Exception;
  ~ECommandUsageError() override;
  String ClassName() const override;
};

const std::vector<TCommandInfo>& SessionCommands();
const std::vector<TCommandInfo>& DialogCommands();

// The entry of that name (compared without regard to case), or nullptr.
const TCommandInfo* FindCommand(const std::vector<TCommandInfo>& Table, const String& Name);

// Looks Words[0] up in Table and checks the argument count; raises
// ECommandUsageError with what to type instead. Where (e.g. "dialog") names the
// context in the message for an unknown word.
const TCommandInfo& CheckCommand(const std::vector<TCommandInfo>& Table,
                                 const std::vector<String>& Words, const char* Where);

// "usage: save-as PATH NEW"
String UsageOf(const TCommandInfo& Command);

// The whole help text of a table, one command a line, aligned.
String FormatHelp(const std::vector<TCommandInfo>& Table);
