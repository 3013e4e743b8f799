#pragma once
// Drives a modal dialog from lines of text, as a user at a script or prompt
// works it while it is up. The lines it takes are the rows of Commands() (show, set, focus, type,
// ok, cancel, enter, esc, close, help and what the host adds); help lists them and the dialog's
// boxes, help LINE one of them.
//
// set works as a user does it: the box takes the focus and its old text is
// replaced. Words are compared without regard to case. A line that cannot be
// carried out is reported on the error sink and the dialog stays up. When the
// lines run out while the dialog is up, it is closed as by its close box.
#include <functional>
#include <optional>
#include <vector>

#include "CommandTable.h"
#include "System.Classes.h"
#include "Vcl.Forms.h"

class TDialogLines : public TModalDriver {
 public:
  using TLineSource = std::function<std::optional<String>()>;  // nullopt: no more input
  using TSink = std::function<void(const String&)>;            // one line, no line break

  // Lines are split into words as the session splits its own (TokenizeLine).
  TDialogLines(TLineSource NextLine, TSink Output, TSink Errors);
  ~TDialogLines() override;

  void Run(TCustomForm& Form) override;

  // A further line the host offers (a picture of the dialog, say): Row as in
  // any table, its handler left empty; Handler gets the form and the words
  // after the command's own. What it raises is reported as a line that could
  // not be carried out.
  using TCommand = std::function<void(TCustomForm& Form, const TArguments& Arguments)>;
  void AddCommand(TCommandRow Row, TCommand Handler);

  // The lines the dialog takes, for help and completion outside it.
  const TCommandTable& Commands() const { return FCommands; }
  // The commands of the prompt around the dialog: typed while the dialog is
  // up, they are answered with how to end the dialog first.
  void SetOuterCommands(const TCommandTable* Outer) { FOuter = Outer; }

  // Carries out one line on a shown form; false when it could not (the error
  // sink has said why).
  bool Perform(TCustomForm& Form, const String& Line);

  // Whether any line could not be carried out, or input ended with a dialog up.
  bool HadErrors() const { return FHadErrors; }

  // What show prints, one string a line.
  static std::vector<String> Describe(const TCustomForm& Form);
  // The names set and focus take for the form's boxes, in tab order of the
  // form's layout: "DefaultPath", "Required", ...
  static std::vector<String> BoxNames(const TCustomForm& Form);
  // What a box holds now, by any name set takes: a list box's lines, a line
  // box's text as one line. Raises ECommandUsageError for a box the form lacks.
  static std::vector<String> BoxLines(const TCustomForm& Form, const String& Name);

 private:
  void AddOwnCommands();
  void Fail(const String& Message);
  void Print(const std::vector<String>& Lines) const;
  TCustomForm& Form() const;
  TWinControl& FocusBox(const String& Name) const;
  void Click(TModalResult Result) const;
  void ShowHelp(const TArguments& Arguments) const;
  [[noreturn]] void NotHere(const String& Word) const;

  TLineSource FNextLine;
  TSink FOutput;
  TSink FErrors;
  bool FHadErrors = false;
  TCommandTable FCommands{"dialog"};
  const TCommandTable* FOuter = nullptr;
  TCustomForm* FForm = nullptr;  // the form a line is being carried out on
};
