// The dialog worked from lines, as velmoran-ide feeds it from a script or the
// prompt, on the real options dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "DialogLines.h"
#include "PackageVelmoran.Form.h"
#include "System.SysUtils.Strings.h"

namespace {

// What one run of the dialog leaves for a test to check. Drive fills it: the driver's two
// callbacks append to Output and Errors while the dialog is up, and Result and HadErrors are set
// once ShowModal has returned. What the boxes hold is not copied here; a test reads that from the
// form.
struct TSession {
  std::vector<String> Output;
  std::vector<String> Errors;
  int Result = mrNone;
  bool HadErrors = false;
};

// Shows the form and feeds it Script one line at a time until it closes. The caller owns the form,
// so a test can preset it, read it afterwards and drive it a second time.
TSession Drive(TFormPackageVelmoran& Form, std::vector<String> Script,
               const TCommandTable* Outer = nullptr) {
  TSession S;
  std::deque<String> Pending(Script.begin(), Script.end());
  // The callbacks hold Pending and S by reference, so both are declared before the driver and
  // outlive it. An empty Pending gives nullopt, which means end of input and not a blank line.
  TDialogLines Driver(
      [&]() -> std::optional<String> {
        if (Pending.empty()) return std::nullopt;
        String Line = Pending.front();
        Pending.pop_front();
        return Line;
      },
      [&](const String& L) { S.Output.push_back(L); },
      [&](const String& L) { S.Errors.push_back(L); });
  Driver.SetOuterCommands(Outer);
  // Has to be in place before ShowModal, which returns once the dialog has closed. Being declared
  // after Driver, it is destroyed first, while the driver it points to still exists.
  TModalDriverScope Scope(&Driver);
  S.Result = Form.ShowModal();
  S.HadErrors = Driver.HadErrors();
  // Catches a dialog that closed earlier than the script meant. An ASSERT would not compile here,
  // because it returns without a value.
  EXPECT_TRUE(Pending.empty()) << "lines left over after the dialog closed";
  return S;
}

}  // namespace

// A command such as enter or type goes to the focused box, and set moves the focus. In the list
// case, set gives three lines (a, " b " and an empty one), enter adds a fourth, empty one, and c
// lands on the fifth. In the path box the same enter closes the dialog with mrOk.
TEST(DialogLines, ScriptsEditTheDialogAsAUserWould) {
  struct {
    const char* What;
    std::vector<String> Script;
    int Result;
    // Compared after a cancel too: the form still holds "gone" then, and mrCancel is what tells
    // the caller not to take it over.
    String DefaultPath;
    std::vector<String> Required;
    std::vector<String> Forbidden;
  } Cases[] = {
      {"set and ok",
       {"set DefaultPath C:\\My Bpl", "set Forbidden dclOld*|dclX", "ok"},
       mrOk,
       "C:\\My Bpl",
       {"dclKept"},
       {"dclOld*", "dclX"}},
      {"Enter in the path box confirms",
       {"set DefaultPath x", "enter"},
       mrOk,
       "x",
       {"dclKept"},
       {}},
      {"Enter in a list box is a new line",
       {"set Required 'a| b |'", "enter", "type c", "ok"},
       mrOk,
       "",
       {"a", " b ", "", "", "c"},
       {}},
      {"set with no text empties a list", {"set Required", "OK"}, mrOk, "", {}, {}},
      {"focus and type", {"focus DefaultPath", "type \\sub", "ok"}, mrOk, "\\sub", {"dclKept"}, {}},
      {"a box by the caption show gives it",
       {"set \"Default path\" C:\\Bpl", "focus 'default path'", "type \\x", "ok"},
       mrOk,
       "C:\\Bpl\\x",
       {"dclKept"},
       {}},
      {"cancel", {"set DefaultPath gone", "cancel"}, mrCancel, "gone", {"dclKept"}, {}},
      {"esc", {"esc"}, mrCancel, "", {"dclKept"}, {}},
      {"close", {"close"}, mrCancel, "", {"dclKept"}, {}},
      {"comments and blank lines are skipped", {"", "# nothing", "ok"}, mrOk, "", {"dclKept"}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TFormPackageVelmoran Form(nullptr);
    // A list filled beforehand tells a box the script left alone ({"dclKept"}) from one it emptied
    // ({}).
    TStringList Required({"dclKept"});
    Form.SetListRequired(&Required);
    TSession S = Drive(Form, C.Script);
    EXPECT_EQ(S.Result, C.Result);
    // The streamed text is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(S.Errors.empty()) << S.Errors.front();
    EXPECT_EQ(Form.GetDefaultPath(), C.DefaultPath);
    EXPECT_EQ(Form.GetListRequired()->ToVector(), C.Required);
    EXPECT_EQ(Form.GetListForbidden()->ToVector(), C.Forbidden);
  }
}

TEST(DialogLines, ShowPrintsTheBoxesTheHintAndTheFocus) {
  TFormPackageVelmoran Form(nullptr);
  // The spaces and the empty last line show that lines are quoted as they stand and that an empty
  // line counts: three lines, not two.
  TStringList Required({"dclA", "  spaced ", ""});
  Form.SetListRequired(&Required);
  TSession S = Drive(Form, {"show", "set Forbidden x", "show", "close"});
  // Both show commands in one list: the focus starts on the path box and has moved to Forbidden
  // after the set.
  const std::vector<String> Expected = {
      "dialog \"Package Velmoran\"",
      "  Default path: \"\"  (hint \"$(PROJECTDIR)\")  (focused)",
      "  Required: 3 lines",
      "    \"dclA\"",
      "    \"  spaced \"",
      "    \"\"",
      "  Forbidden: no lines",
      "  [OK] (Enter) [Cancel] (Esc)",
      "dialog \"Package Velmoran\"",
      "  Default path: \"\"  (hint \"$(PROJECTDIR)\")",
      "  Required: 3 lines",
      "    \"dclA\"",
      "    \"  spaced \"",
      "    \"\"",
      "  Forbidden: 1 line  (focused)",
      "    \"x\"",
      "  [OK] (Enter) [Cancel] (Esc)",
  };
  EXPECT_EQ(S.Output, Expected);
}

TEST(DialogLines, LinesThatCannotBeCarriedOutAreReportedAndTheDialogStaysUp) {
  TFormPackageVelmoran Form(nullptr);
  // "ok now" is refused for its extra word and must not close the dialog, or the lines after it
  // would be left over.
  TSession S = Drive(
      Form, {"bogus", "set Nothing x", "ok now", "focus", "set DefaultPath kept", "help", "ok"});
  EXPECT_EQ(S.Result, mrOk);
  EXPECT_TRUE(S.HadErrors);
  EXPECT_EQ(S.Errors, (std::vector<String>{
                          "Unknown dialog command \"bogus\"; type help for the list.",
                          "The dialog has no box named \"Nothing\".",
                          "usage: ok",
                          "usage: focus BOX",
                      }));
  EXPECT_EQ(Form.GetDefaultPath(), "kept");
  EXPECT_FALSE(S.Output.empty());  // the help

  // A disabled button cannot be clicked; the lines running out close the dialog.
  Form.btnOK->SetEnabled(false);
  // The same form is shown again. The refused ok uses up the script's one line, so the next read
  // finds the end of input.
  S = Drive(Form, {"ok"});
  EXPECT_EQ(S.Result, mrCancel);
  // Stops the test here if the count is wrong, since the lines below index into the list.
  ASSERT_EQ(S.Errors.size(), 2u);
  EXPECT_EQ(S.Errors[0], "The OK button cannot be clicked now.");
  EXPECT_EQ(S.Errors[1],
            "Input ended while the dialog \"Package Velmoran\" was up; it is closed as by its "
            "close box.");
}

// A # after the closing quote starts a comment, and a backslash before a quote is an ordinary
// character, so the path keeps its last one. Words after the box name are joined by one space
// before the split at '|': 'a b|c' "d e" becomes a b|c d e, which gives "a b" and "c d e".
TEST(DialogLines, WordsAreSplitAsTheSessionSplitsItsLines) {
  TFormPackageVelmoran Form(nullptr);
  TSession S = Drive(Form, {"set DefaultPath \"C:\\My Bpl\\\"  # a comment",
                            "set Required 'a b|c' \"d e\"", "set Forbidden \"\"", "ok"});
  EXPECT_TRUE(S.Errors.empty()) << S.Errors.front();
  EXPECT_EQ(Form.GetDefaultPath(), "C:\\My Bpl\\");
  EXPECT_EQ(Form.GetListRequired()->ToVector(), (std::vector<String>{"a b", "c d e"}));
  EXPECT_TRUE(Form.GetListForbidden()->ToVector().empty());
  EXPECT_EQ(S.Result, mrOk);

  S = Drive(Form, {"set DefaultPath 'open", "close"});
  EXPECT_EQ(S.Errors, std::vector<String>{"Unclosed single quote; end the text with '."});
}

TEST(DialogLines, HelpNamesTheBoxesAndASlipOrAnOuterCommandSaysWhatToDo) {
  TFormPackageVelmoran Form(nullptr);
  TCommandTable Session("session");
  // Known to the outer table and not to the dialog, so quit gets its own message instead of
  // "Unknown dialog command".
  Session.Add({"quit", "", "end", 0, 0, {}, {}});
  TSession S =
      Drive(Form, {"help", "help set", "set Requird x", "quit", "help quit", "cancel"}, &Session);
  EXPECT_EQ(S.Result, mrCancel);
  ASSERT_FALSE(S.Output.empty());
  // The last output comes from "help set", because the lines after it report to Errors or print
  // nothing.
  EXPECT_EQ(
      S.Output.back(),
      "  The boxes: DefaultPath (\"Default path\", a line), Required (a list), Forbidden (a list)");
  const std::vector<String> SetHelp = {
      "usage: set BOX TEXT",
      "  replace what a box holds; in a list box '|' separates the lines (set Required a|b)",
      "  The boxes: DefaultPath (\"Default path\", a line), Required (a list), Forbidden (a list)"};
  // Looks for the three lines as one unbroken run, so the wording of the general help printed
  // before them is not pinned down.
  EXPECT_TRUE(std::search(S.Output.begin(), S.Output.end(), SetHelp.begin(), SetHelp.end()) !=
              S.Output.end());
  const String Quit =
      "\"quit\" is a command of the session; the dialog \"Package Velmoran\" is still up: end it "
      "first with ok (keeps the edits) or cancel (drops them).";
  // Quit stands twice, once for "quit" and once for "help quit". Neither closed the dialog, as the
  // mrCancel comes from the last line.
  EXPECT_EQ(S.Errors, (std::vector<String>{
                          "The dialog has no box named \"Requird\"; did you mean Required?",
                          Quit,
                          Quit,
                      }));
}
