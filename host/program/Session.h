#pragma once
// One IDE session: starts the stand-in IDE on a machine root, carries out the
// command lines a TLineReader gives, prints what the add-in changes in the IDE
// as it happens, and quits the IDE cleanly however the input ends.
//
// Where output goes: listings, the echoed script and the trace of the add-in's
// calls to standard output (Out); messages, errors and the IDE's own console
// to standard error (Err), so that a listing can be piped on its own.
//
// Errors: a command that cannot be carried out prints why. At a prompt the
// session goes on; from a script or piped input the session stops reading,
// quits the IDE as `quit` would, and Run returns 1. An error raised out of
// the add-in is the IDE's to show (its console, "CLASS: MESSAGE") and the
// session goes on either way, as in the real IDE.
#include <iosfwd>
#include <memory>
#include <vector>

#include "CommandTable.h"
#include "DialogLines.h"
#include "LineReader.h"
#include "StandInIDE.h"

struct TSessionOptions {
  bool Quiet = false;      // no trace of the add-in's calls
  String InputName;        // "FILE" for a script, "" for a prompt or standard input
  bool Gui = false;        // dialogs in a window when a display is at hand
  bool FullTrace = false;  // the add-in's record in full, not as a count (TraceLines.h)
};

class TSession {
 public:
  TSession(TStandInIDE& IDE, TLineReader& Reader, std::ostream& Out, std::ostream& Err,
           TSessionOptions Options);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Starts the IDE, runs to `quit` or the end of the input, quits the IDE.
  // 0, or 1 when the IDE did not start, a script command could not be carried
  // out, or the shutdown failed.
  int Run();

  // What Tab may put for the word being typed at the prompt up now: Before is
  // the line in front of the word, Word the word so far (without its opening
  // quote). Whole words, not quoted; a folder ends in '\'.
  std::vector<String> CompletionWords(const String& Before, const String& Word) const;

  // The prompt in front of a session command, and in front of a dialog line.
  static const char* const CommandPrompt;
  static const char* const DialogPrompt;

 private:
  TModalDriver* DialogDriver();
  // Carries out lines until quit (true) or the end of the input (false).
  bool ReadCommands();
  // Shuts the IDE down however the lines ended; the exit status.
  int Finish(bool Quitting);
  void AddCommands();
  // A listing on Out, where a line of garbage must not drive the terminal.
  void Show(const String& Listing);
  void ShowLines(const std::vector<String>& Lines);
  void AddDialogCommands();
  void ShowHelp(const TArguments& Arguments);
  void ListPackages(const TArguments& Arguments);
  void ListProjects(const TArguments& Arguments);
  void ImportExclusions(const String& FileName);
  void Load(const String& FileName);
  void Unload(const String& FileName);
  // Why the IDE refused the last unload, for a person to act on.
  String UnloadRefusal() const;
  void ShowEnvironment(const std::vector<String>& Words);
  void Notify(const String& Code, const String& FileName);
  void Invoke(const String& Caption);
  std::vector<String> ArgumentWords(const TCommandTable& Table, const std::vector<String>& Before,
                                    const String& Word) const;
  std::optional<String> NextDialogLine();
  void PrintTrace(const TTraceEvent& Event);
  void PrintConsole(const String& Message);
  void Fail(const String& Message);

  TStandInIDE& FIDE;
  TLineReader& FReader;
  std::ostream& FOut;
  std::ostream& FErr;
  TSessionOptions FOptions;
  int FLineNumber = 0;
  bool FFailed = false;
  bool FInDialog = false;
  bool FQuitting = false;
  // The commands at the session's prompt.
  TCommandTable FCommands{"session"};
  // The result of the last dialog a command showed, and that dialog while up.
  TModalResult FDialogResult = mrNone;
  TCustomForm* FShownForm = nullptr;
  // Works a modal dialog that a command opens, from the following lines.
  std::unique_ptr<TDialogLines> FDialog;
  // Works it in a real window instead, with Gui on a display.
  std::unique_ptr<TModalDriver> FWindowDriver;
};
