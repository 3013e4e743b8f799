// The session's commands: the table the prompt dispatches, helps and completes
// from, and the commands' own work where it is more than a call into the IDE.
#include <ostream>

#include "DryRun.h"
#include "ExclusionImport.h"
#include "IDEFileName.h"
#include "Listings.h"
#include "Printable.h"
#include "Session.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "Tokenizer.h"
#ifdef VELMORAN_HAVE_WINDOW
#include "Screenshot.h"
#endif

namespace {

// The add-in keeps a project's settings beside it under this extension.
const char* const SettingsExtension = ".velmrn";

// Pairs a notification's code with the full spelling accepted at the prompt.
struct TNotificationName {
  const char* Name;
  TOTAFileNotification Code;
};

// ParseNotificationCode searches this table for names only. Numbers are checked against the last
// enumerator, so a new code needs a row here, that bound raised and the "0 to 10" in the error
// text changed.
const TNotificationName NotificationNames[] = {
    {"ofnFileOpening", ofnFileOpening},
    {"ofnFileOpened", ofnFileOpened},
    {"ofnFileClosing", ofnFileClosing},
    {"ofnDefaultDesktopLoad", ofnDefaultDesktopLoad},
    {"ofnDefaultDesktopSave", ofnDefaultDesktopSave},
    {"ofnProjectDesktopLoad", ofnProjectDesktopLoad},
    {"ofnProjectDesktopSave", ofnProjectDesktopSave},
    {"ofnPackageInstalled", ofnPackageInstalled},
    {"ofnPackageUninstalled", ofnPackageUninstalled},
    {"ofnActiveProjectChanged", ofnActiveProjectChanged},
    {"ofnProjectOpenedFromTemplate", ofnProjectOpenedFromTemplate},
};

// "9", "ofnActiveProjectChanged" or "ActiveProjectChanged".
int ParseNotificationCode(const String& Text) {
  // The digit and length tests keep std::stoi from throwing: "-1" and "007" never reach it and are
  // tried as names instead.
  if (!Text.empty() && Text.find_first_not_of("0123456789") == String::npos && Text.size() <= 2) {
    int Code = std::stoi(Text);
    // "12" passes the digit test but is above the last code, so it falls through to the name
    // search and ends in the usage error.
    if (Code <= ofnProjectOpenedFromTemplate) {
      return Code;
    }
  }
  for (const TNotificationName& Entry : NotificationNames) {
    // SameText ignores case, so "activeprojectchanged" matches once "ofn" is put before it.
    if (SameText(Text, Entry.Name) || SameText("ofn" + Text, Entry.Name)) {
      return Entry.Code;
    }
  }
  throw ECommandUsageError("Unknown notification \"" + Text +
                           "\"; give 0 to 10 or a name such as ofnActiveProjectChanged.");
}

// Writes the lines as they are, without the Printable pass that ShowLines makes; the callers give
// it help text from the command tables.
void PrintLines(std::ostream& Out, const std::vector<String>& Lines) {
  for (const String& Line : Lines) {
    Out << Line << '\n';
  }
}

}  // namespace

// Adds no line end, so a listing must bring its own, as ShowEnvironment does for a single value.
void TSession::Show(const String& Listing) { FOut << Printable(Listing); }

void TSession::ShowLines(const std::vector<String>& Lines) {
  for (const String& Line : Lines) FOut << Printable(Line) << '\n';
}

// Each handler captures this, so the rows work only while the session stays where it is. Handlers
// index their arguments unchecked: a row's minimum count must cover every index its handler reads
// without testing.
void TSession::AddCommands() {
  using K = TArgumentKind;
  // The order of the parameters is the order of the row's fields; the strings are taken by value
  // so that they can be moved into the row.
  auto Add = [this](String Name, String Arguments, String Help, int Min, int Max,
                    std::vector<K> Kinds, std::function<void(const TArguments&)> Handler) {
    FCommands.Add({std::move(Name), std::move(Arguments), std::move(Help), Min, Max,
                   std::move(Kinds), std::move(Handler)});
  };
  Add("open", "PATH",
      "open a project (.dproj, .cbproj) or group (.groupproj), closing the open ones", 1, 1,
      {K::ProjectOrGroup}, [this](const TArguments& A) { FIDE.Open(A[0]); });
  Add("add", "PATH", "add a project to the open ones and make it active", 1, 1, {K::Project},
      [this](const TArguments& A) { FIDE.Add(A[0]); });
  Add("activate", "PATH", "make an open project the active one", 1, 1, {K::Project},
      [this](const TArguments& A) { FIDE.Activate(A[0]); });
  Add("close", "PATH", "close an open project, or the open group", 1, 1, {K::ProjectOrGroup},
      [this](const TArguments& A) { FIDE.Close(A[0]); });
  // Only the first argument has a kind; the second is a name yet to be created.
  Add("save-as", "PATH NEW", "save an open project under a new file name", 2, 2, {K::Project},
      [this](const TArguments& A) { FIDE.SaveAs(A[0], A[1]); });
  Add("notify", "CODE NAME", "send the IDE notifiers one file notification (CODE: 0-10 or a name)",
      2, 2, {}, [this](const TArguments& A) { Notify(A[0], A[1]); });
  Add("projects", "[-l]",
      "list the open projects; * marks the active one (-l: with what each one's options exclude)",
      0, 1, {}, [this](const TArguments& A) { ListProjects(A); });
  Add("import-exclusions", "PATH",
      "write the packages a project's own options exclude into its settings file as Forbidden "
      "entries",
      1, 1, {K::Project}, [this](const TArguments& A) { ImportExclusions(A[0]); });
  Add("load", "FILE", "load a package through the package services, as a user installs one", 1, 1,
      {K::Package}, [this](const TArguments& A) { Load(A[0]); });
  Add("unload", "FILE", "unload a package through the package services", 1, 1, {K::LoadedPackage},
      [this](const TArguments& A) { Unload(A[0]); });
  Add("packages", "[-l]",
      "list the loaded packages in load order (-l: with name, flags, description)", 0, 1, {},
      [this](const TArguments& A) { ListPackages(A); });
  Add("known", "",
      "list the Known Packages registry key (values switched off or naming no file marked)", 0, 0,
      {}, [this](const TArguments&) { Show(FormatKnownListing(FIDE.KnownPackagesListing())); });
  Add("env", "[NAME | NAME=VALUE]", "print the IDE's environment or one variable, or set one", 0, 1,
      {}, [this](const TArguments& A) { ShowEnvironment(A); });
  Add("menu", "", "print the Project menu with enabled states", 0, 0, {},
      [this](const TArguments&) { Show(FormatMenu(FIDE.ProjectMenu())); });
  // With no argument the handler passes an empty project name, which stands for the active
  // project; the dialog's check line does the same.
  Add("plan", "[PROJECT]",
      "what making a project (the active one when none is named) active would do: its entries, "
      "what they resolve to and designate, the unloads and loads in order, and what looks "
      "wrong; nothing changes",
      0, 1, {K::Project}, [this](const TArguments& A) {
        ShowLines(FIDE.DescribeProjectChange(A.empty() ? "" : A[0]));
      });
  // The caption may be typed without quotes: its words arrive as separate arguments, up to the end
  // of the line, and JoinWords makes one caption of them again.
  Add("invoke", "CAPTION", "choose a menu command by its caption", 1, kRestOfLine, {K::MenuCaption},
      [this](const TArguments& A) { Invoke(JoinWords(A)); });
  Add("about", "", "print the About box entries", 0, 0, {},
      [this](const TArguments&) { Show(FormatAboutEntries(FIDE.AboutEntries())); });
  Add("splash", "", "print the splash screen entries", 0, 0, {},
      [this](const TArguments&) { Show(FormatSplashEntries(FIDE.SplashEntries())); });
  Add("restart", "", "quit, then start again on the same machine", 0, 0, {},
      [this](const TArguments&) { FIDE.Restart(); });
  // Only sets the flag, so the handler returns normally and nothing is closed or unloaded while
  // the command is still running.
  Add("quit", "", "close the projects, unload the design packages, save the registry, end", 0, 0,
      {}, [this](const TArguments&) { FQuitting = true; });
  Add("help", "[COMMAND]", "print this list, or what one command or dialog line does", 0, 1,
      {K::Command}, [this](const TArguments& A) { ShowHelp(A); });
}

// Needs FDialog to exist already. These rows go into the dialog's own table, apart from FCommands,
// and their handlers also receive the form that is up.
void TSession::AddDialogCommands() {
  FDialog->AddCommand(
      {"check",
       "",
       "what the next switch to the active project would do with the boxes as they are now, "
       "before OK (as plan does)",
       0,
       0,
       {},
       {}},
      [this](TCustomForm& Form, const TArguments&) {
        // Holds a copy of the box texts, lent to DescribeProjectChange by pointer for that one
        // call.
        TDryRunSettings Edits;
        // The default path is a single value, so its first line is enough, while the other two
        // boxes are taken as whole lists.
        Edits.DefaultPath = TDialogLines::BoxLines(Form, "DefaultPath").front();
        Edits.Required = TDialogLines::BoxLines(Form, "Required");
        Edits.Forbidden = TDialogLines::BoxLines(Form, "Forbidden");
        ShowLines(FIDE.DescribeProjectChange("", &Edits));
      });
  FDialog->AddCommand(
      {"screenshot", "FILE.png", "save a picture of the dialog as PNG", 1, 1, {}, {}},
      [this](TCustomForm& Form, const TArguments& Arguments) {
        // PNG is all it writes: under another name the file would lie about
        // what it holds.
        if (!EndsText(".png", Arguments[0]))
          throw ECommandUsageError("A picture is saved as PNG: give a name ending in .png, not \"" +
                                   Arguments[0] + "\".");
#ifdef VELMORAN_HAVE_WINDOW
        // Only a file that cannot be created is turned into a usage error; other exceptions pass
        // through unchanged.
        try {
          SaveFormPicture(Form, Arguments[0]);
        } catch (const EFCreateError& E) {
          // Said as every line the dialog cannot carry out is said.
          throw ECommandUsageError(E.GetMessage());
        }
        // Reached only when SaveFormPicture has returned without throwing.
        FOut << "saved " << Arguments[0] << '\n';
#else
        (void)Form;
        // The name is checked before this point, so a wrong extension is reported as such in a
        // build without the window too.
        throw EIDECommandError(
            "This velmoran-ide was built without its Qt window, so it cannot take pictures.");
#endif
      });
}

void TSession::ShowHelp(const TArguments& Arguments) {
  if (Arguments.empty()) {
    FOut << "Commands (one a line; # starts a comment; quote words with blanks):\n";
    PrintLines(FOut, FCommands.HelpLines());
    FOut << "While a dialog opened by invoke is up, these lines drive it:\n";
    PrintLines(FOut, FDialog->Commands().HelpLines());
    return;
  }
  // Both tables are searched because a word may be a prompt command, a dialog line or both; when
  // it is both, both descriptions are printed.
  const TCommandRow* Command = FCommands.Find(Arguments[0]);
  const TCommandRow* Line = FDialog->Commands().Find(Arguments[0]);
  if (Command == nullptr && Line == nullptr) {
    // Suggestions are drawn from both tables, so a mistyped dialog line can be recognised at the
    // prompt too.
    std::vector<String> Names = FCommands.Names();
    for (const String& Name : FDialog->Commands().Names()) Names.push_back(Name);
    const String Near = NearestWord(Arguments[0], Names);
    // If the nearest word to "opne" is "open", this reads: Unknown command "opne"; did you mean
    // open? Type help for the list. With no near word it goes straight on with "type help for the
    // list."
    throw ECommandUsageError("Unknown command \"" + Arguments[0] + "\"; " +
                             (Near.empty() ? "type" : "did you mean " + Near + "? Type") +
                             " help for the list.");
  }
  if (Command != nullptr) {
    PrintLines(FOut, DescribeRow(*Command));
  }
  if (Line != nullptr) {
    FOut << "While a dialog is up:\n";
    PrintLines(FOut, DescribeRow(*Line));
  }
}

// The row allows one argument at most, so once the check has passed, a count of one means -l.
void TSession::ListPackages(const TArguments& Arguments) {
  if (Arguments.size() == 1 && Arguments[0] != "-l") {
    throw ECommandUsageError("Unknown option \"" + Arguments[0] + "\"; usage: packages [-l].");
  }
  Show(FormatPackages(FIDE.Packages(), Arguments.size() == 1));
}

void TSession::ListProjects(const TArguments& Arguments) {
  if (Arguments.size() == 1 && Arguments[0] != "-l") {
    throw ECommandUsageError("Unknown option \"" + Arguments[0] + "\"; usage: projects [-l].");
  }
  // Left empty without -l, which tells FormatProjects that no exclusions are wanted; with -l it
  // can ask the IDE project by project.
  std::function<std::vector<TExcludedPackage>(const String&)> Exclusions;
  if (Arguments.size() == 1)
    Exclusions = [this](const String& Project) { return FIDE.ExcludedPackages(Project); };
  Show(FormatProjects(FIDE.OpenProjects(), FIDE.ActiveProject(), FIDE.OpenGroup(), Exclusions));
}

// Works on the project's files without going through FIDE. The leading :: is needed because this
// method hides the free function of the same name.
void TSession::ImportExclusions(const String& FileName) {
  // The full path is worked out once, so the import and its report name the same file.
  const String Project = ExpandFileName(IDEFileName(FileName));
  for (const String& Line : ::ImportExclusions(Project).Lines(Project))
    FOut << Printable(Line) << '\n';
}

void TSession::Load(const String& FileName) {
  // The package services raise EPackageError with the reason; it reaches Fail.
  if (!FIDE.LoadPackage(FileName)) {
    // Covers a load that returns false without raising, so that "loaded" is never printed for it.
    throw Exception("The IDE did not load " + FileName + ".");
  }
  FOut << "loaded " << FileName << '\n';
}

void TSession::Unload(const String& FileName) {
  if (!FIDE.UnloadPackage(FileName)) {
    // UnloadRefusal takes no package name, so it is asked straight after the failed call, before
    // any other work in the IDE.
    throw EIDECommandError("The IDE refused to unload " + FileName + ": " + UnloadRefusal() + ".");
  }
  FOut << "unloaded " << FileName << '\n';
}

// Three forms share one argument: nothing prints the whole block, NAME prints one value, and
// NAME=VALUE sets one.
void TSession::ShowEnvironment(const TArguments& Arguments) {
  if (Arguments.empty()) {
    Show(FormatEnvironment(GetEnvironmentBlock()));
    return;
  }
  const String& Argument = Arguments[0];
  // The first equals sign divides name from value, so A=B=C sets A to "B=C".
  size_t Equals = Argument.find('=');
  if (Equals == String::npos) {
    if (!IsEnvironmentVariableSet(Argument)) {
      // Flushing first keeps earlier output ahead of the message when both streams go to the same
      // place.
      FOut << std::flush;
      FErr << Printable(Argument) << " is not set.\n";
      return;
    }
    // A variable that is set but empty prints a blank line, which tells it apart from one that is
    // not set.
    Show(GetEnvironmentVariable(Argument) + '\n');
    return;
  }
  String Name = Argument.substr(0, Equals);
  // "=X" gives an empty name, which ends in the error below.
  if (!SetEnvironmentVariable(Name, Argument.substr(Equals + 1))) {
    throw ECommandUsageError("Cannot set \"" + Name + "\": a variable needs a name.");
  }
}

void TSession::Notify(const String& Code, const String& FileName) {
  // The code is parsed before the IDE is called, so an unknown one throws and no notifier hears of
  // it.
  FIDE.Notify(ParseNotificationCode(Code), FileName);
}

void TSession::Invoke(const String& Caption) {
  // Taken before the menu command runs, since the command may change which project is active.
  const String Project = FIDE.ActiveProject();
  // The console's length serves as a mark: if it differs afterwards, something was reported and no
  // success is claimed.
  const size_t Errors = FIDE.Console().size();
  // Cleared because a command that opens no dialog would otherwise leave an earlier mrOk standing
  // and be reported as a save.
  FDialogResult = mrNone;
  FIDE.InvokeMenu(Caption);
  // The add-in writes the settings once its dialog has closed with OK; a user
  // who pressed OK wants to know where they went, and that they did.
  const String Settings = Project.empty() ? String() : ChangeFileExt(Project, SettingsExtension);
  // For C:\Work\App.dproj the file looked for is C:\Work\App.velmrn. With no active project the
  // name stays empty and nothing is said.
  if (FDialogResult == mrOk && FIDE.Console().size() == Errors && !Settings.empty() &&
      FileExists(Settings)) {
    FOut << "saved " << Settings << '\n';
  }
}
