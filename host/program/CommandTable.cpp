/*
 * Holds the commands of the session and of the dialog as two tables, and the code that looks up,
 * checks and describes them. A command line already split into words goes to CheckCommand, which
 * finds its row through FindCommand and checks the number of arguments, raising an error with the
 * usage text when it does not fit. Help is built from the same rows, so a new row is recognised,
 * checked and listed together. Carrying the command out is left to the caller.
 */
#include "CommandTable.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"

ECommandUsageError::~ECommandUsageError() = default;
String ECommandUsageError::ClassName() const { return "ECommandUsageError"; }

// Built on the first call and kept until the program ends, so references and pointers to its rows
// stay valid. The two numbers in a row are the fewest and the most words allowed after the command
// name; kRestOfLine as the second lifts the upper limit.
const std::vector<TCommandInfo>& SessionCommands() {
  static const std::vector<TCommandInfo> Table = {
      {"open", "PATH", "open a project (.dproj) or group (.groupproj), closing the open ones", 1,
       1},
      {"add", "PATH", "add a project to the open ones and make it active", 1, 1},
      {"activate", "PATH", "make an open project the active one", 1, 1},
      {"close", "PATH", "close an open project", 1, 1},
      {"save-as", "PATH NEW", "save an open project under a new file name", 2, 2},
      {"notify", "CODE NAME", "send the IDE notifiers one file notification (CODE: 0-10 or a name)",
       2, 2},
      {"projects", "", "list the open projects; * marks the active one", 0, 0},
      {"load", "FILE", "load a package through the package services, as a user installs one", 1, 1},
      {"unload", "FILE", "unload a package through the package services", 1, 1},
      {"packages", "[-l]",
       "list the loaded packages in load order (-l: with name, flags, "
       "description)",
       0, 1},
      {"known", "", "list the Known Packages registry key", 0, 0},
      {"env", "[NAME | NAME=VALUE]", "print the IDE's environment or one variable, or set one", 0,
       1},
      {"menu", "", "print the Project menu with enabled states", 0, 0},
      {"invoke", "CAPTION", "choose a menu command by its caption", 1, kRestOfLine},
      {"about", "", "print the About box entries", 0, 0},
      {"splash", "", "print the splash screen entries", 0, 0},
      {"restart", "", "quit, then start again on the same machine", 0, 0},
      {"quit", "", "close the projects, unload the design packages, save the registry, end", 0, 0},
      {"help", "[COMMAND]", "print this list, or one command", 0, 1},
  };
  return Table;
}

// Some names, such as close and help, are also in the session table with another meaning, so the
// table passed to a lookup decides which applies. The rows for set share their limits because a
// lookup by name stops at the first of them; which box is meant is not checked by these functions.
const std::vector<TCommandInfo>& DialogCommands() {
  static const std::vector<TCommandInfo> Table = {
      {"show", "", "print the dialog and what its boxes hold", 0, 0},
      {"set", "DefaultPath TEXT", "replace the default path", 1, kRestOfLine},
      {"set", "Required A|B|C", "replace the required packages, one per '|'-separated piece", 1,
       kRestOfLine},
      {"set", "Forbidden A|B|C", "replace the forbidden packages likewise", 1, kRestOfLine},
      {"focus", "NAME", "put the focus into a box (DefaultPath, Required, Forbidden)", 1, 1},
      {"type", "TEXT", "type into the focused box", 1, kRestOfLine},
      {"ok", "", "press OK: the settings are saved", 0, 0},
      {"cancel", "", "press Cancel: nothing changes", 0, 0},
      {"esc", "", "press Esc (as Cancel)", 0, 0},
      {"enter", "", "press Enter: a new line in a list box, else OK", 0, 0},
      {"close", "", "close the dialog window (as Cancel)", 0, 0},
      {"screenshot", "FILE.png", "save a picture of the dialog as PNG", 1, 1},
      {"help", "", "print this list", 0, 0},
  };
  return Table;
}

// Gives the first row whose name matches by SameText, which ignores case, or null when there is
// none. The pointer leads into Table, so it must not outlive it.
const TCommandInfo* FindCommand(const std::vector<TCommandInfo>& Table, const String& Name) {
  for (const TCommandInfo& Command : Table) {
    if (SameText(Command.Name, Name)) {
      return &Command;
    }
  }
  return nullptr;
}

String UsageOf(const TCommandInfo& Command) {
  String Result = String("usage: ") + Command.Name;
  // Skips the separating blank for a command without arguments: "usage: projects", but "usage:
  // save-as PATH NEW".
  if (*Command.Arguments != '\0') {
    Result += String(" ") + Command.Arguments;
  }
  return Result;
}

// Words must hold at least the command name; at(0) raises std::out_of_range on an empty list, so
// blank lines have to be dropped before this call. Where only names the set of commands in the
// error text.
const TCommandInfo& CheckCommand(const std::vector<TCommandInfo>& Table,
                                 const std::vector<String>& Words, const char* Where) {
  const TCommandInfo* Command = FindCommand(Table, Words.at(0));
  if (Command == nullptr) {
    throw ECommandUsageError("Unknown " + String(Where) + " command \"" + Words[0] +
                             "\"; type help for the list.");
  }
  int Count = static_cast<int>(Words.size()) - 1;
  // "save-as A.dproj" has one argument where two are needed and is refused, while "invoke Package
  // Velmoran" passes with two, since its caption may run to the end of the line.
  if (Count < Command->MinArgs || (Command->MaxArgs != kRestOfLine && Count > Command->MaxArgs)) {
    // A name shared by several lines (set) shows every form it takes.
    String Message;
    // For set this gives "usage: set DefaultPath TEXT; usage: set Required A|B|C; usage: set
    // Forbidden A|B|C", and the full stop is added when raising.
    for (const TCommandInfo& Other : Table) {
      if (SameText(Other.Name, Command->Name)) {
        Message += (Message.empty() ? "" : "; ") + UsageOf(Other);
      }
    }
    throw ECommandUsageError(Message + ".");
  }
  return *Command;
}

String FormatHelp(const std::vector<TCommandInfo>& Table) {
  size_t Width = 0;
  for (const TCommandInfo& Command : Table) {
    // Counts the blank between name and arguments even when there are no arguments, just as Head
    // below includes it; the two must agree.
    size_t Len = std::char_traits<char>::length(Command.Name) + 1 +
                 std::char_traits<char>::length(Command.Arguments);
    Width = std::max(Width, Len);
  }
  String Result;
  for (const TCommandInfo& Command : Table) {
    String Head = String(Command.Name) + " " + Command.Arguments;
    // Width is at least the size of any Head, so the unsigned subtraction cannot wrap and at least
    // two blanks remain. In the dialog table the widest head is "set DefaultPath TEXT" with 20
    // characters; "ok " has 3 and gets 19 blanks, so both summaries start in the same column.
    Result += "  " + Head + String(Width + 2 - Head.size(), ' ') + Command.Summary + "\n";
  }
  return Result;
}
