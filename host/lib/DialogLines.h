#pragma once
// Drives a modal dialog from lines of text, as a user at a script or prompt
// works it while it is up:
//
//   show                print the dialog and what its boxes hold
//   set NAME TEXT       replace the text of the path box edtNAME
//   set NAME A|B|C      replace the lines of the list box memNAME, one line a
//                       '|'-separated piece; no TEXT empties the box
//   focus NAME          put the focus into box NAME
//   type TEXT           type TEXT into the focused box
//   ok | cancel         click that button
//   enter | esc         press the key: Enter goes to the focused box (a list
//                       box takes it as a new line), else to the default button
//   close               the window's close box (as Cancel)
//   help                list these
//
// set works as a user does it: the box takes the focus and its old text is
// replaced. Words are compared without regard to case. A line that cannot be
// carried out is reported on the error sink and the dialog stays up. When the
// lines run out while the dialog is up, it is closed as by its close box.
#include <functional>
#include <optional>
#include <vector>

#include "System.Classes.h"
#include "Vcl.Forms.h"

class TDialogLines : public TModalDriver {
 public:
  using TLineSource = std::function<std::optional<String>()>;  // nullopt: no more input
  using TSink = std::function<void(const String&)>;            // one line, no line break
  using TSplitter = std::function<std::vector<String>(const String&)>;

  // Split turns a line into words (the program passes its own tokenizer);
  // without one, words are split at blanks and '...' or "..." quote a word.
  TDialogLines(TLineSource NextLine, TSink Output, TSink Errors, TSplitter Split = {});
  ~TDialogLines() override;

  void Run(TCustomForm& Form) override;

  // A further line the host offers (a picture of the dialog, say), taking
  // exactly Arguments words after Name, else Usage is reported. Handler gets
  // the form and those words; what it raises is reported as a line that could
  // not be carried out. HelpLine is shown by help.
  using TCommand = std::function<void(TCustomForm& Form, const std::vector<String>& Arguments)>;
  void AddCommand(const String& Name, size_t Arguments, const String& Usage, TCommand Handler,
                  const String& HelpLine);

  // Carries out one line on a shown form; false when it could not (the error
  // sink has said why).
  bool Perform(TCustomForm& Form, const String& Line);

  // Whether any line could not be carried out, or input ended with a dialog up.
  bool HadErrors() const { return FHadErrors; }

  // What show prints, one string a line.
  static std::vector<String> Describe(const TCustomForm& Form);

  // The default word splitter.
  static std::vector<String> SplitWords(const String& Line);

 private:
  void Fail(const String& Message);
  TLineSource FNextLine;
  TSink FOutput;
  TSink FErrors;
  TSplitter FSplit;
  bool FHadErrors = false;
  struct TExtraCommand {
    String Name;
    size_t Arguments;
    String Usage;
    TCommand Handler;
    String HelpLine;
  };
  std::vector<TExtraCommand> FCommands;
};
