#include "Session.h"

#include <algorithm>
#include <ostream>

#include "CommandTable.h"
#include "Interruption.h"
#include "Listings.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "Tokenizer.h"
#ifdef VELMORAN_HAVE_WINDOW
#include "QtApplication.h"
#include "Screenshot.h"
#include "WindowDriver.h"
#endif

const char* const TSession::CommandPrompt = "velmoran> ";
const char* const TSession::DialogPrompt = "  dialog> ";

namespace {

const char* const AddinModuleName = "PackageVelmoran.bpl";

String JoinRest(const std::vector<String>& Words, size_t From) {
  String Result;
  for (size_t I = From; I < Words.size(); ++I) {
    Result += (I > From ? " " : "") + Words[I];
  }
  return Result;
}

struct TNotificationName {
  const char* Name;
  TOTAFileNotification Code;
};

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
  if (!Text.empty() && Text.find_first_not_of("0123456789") == String::npos && Text.size() <= 2) {
    int Code = std::stoi(Text);
    if (Code <= ofnProjectOpenedFromTemplate) {
      return Code;
    }
  }
  for (const TNotificationName& Entry : NotificationNames) {
    if (SameText(Text, Entry.Name) || SameText("ofn" + Text, Entry.Name)) {
      return Entry.Code;
    }
  }
  throw ECommandUsageError("Unknown notification \"" + Text +
                           "\"; give 0 to 10 or a name such as ofnActiveProjectChanged.");
}

}  // namespace

TSession::TSession(TStandInIDE& IDE, TLineReader& Reader, std::ostream& Out, std::ostream& Err,
                   TSessionOptions Options)
    : FIDE(IDE), FReader(Reader), FOut(Out), FErr(Err), FOptions(std::move(Options)) {}

TSession::~TSession() {
  // The IDE may outlive the session; it must not call back into a dead one.
  FIDE.SetTraceSink(nullptr);
  FIDE.SetConsole(nullptr);
}

std::vector<String> TSession::CompletionWords() const {
  std::vector<String> Words;
  for (const TCommandInfo& Command : FInDialog ? DialogCommands() : SessionCommands()) {
    if (Words.empty() || Words.back() != Command.Name) {
      Words.push_back(Command.Name);
    }
  }
  return Words;
}

void TSession::PrintTrace(const TTraceEvent& Event) {
  // Only what the add-in does is the story here; the IDE's own start-up and
  // shutdown loading would bury it. Errors reach the user through the console.
  if (FOptions.Quiet || Event.Module.empty() || Event.Kind == TTraceKind::Error) {
    return;
  }
  // The add-in is the one this program shows; naming it on every line would
  // bury what it did. Calls of any other module keep their tag.
  TTraceEvent Shown = Event;
  if (SameText(Shown.Module, AddinModuleName)) {
    Shown.Module.clear();
  }
  FOut << "  " << Shown.ToString() << '\n' << std::flush;
}

void TSession::PrintConsole(const String& Message) {
  FOut << std::flush;
  FErr << Message << '\n' << std::flush;
}

void TSession::Fail(const String& Message) {
  FOut << std::flush;
  if (FReader.IsInteractive()) {
    FErr << Message << '\n';
    return;
  }
  String Where = FOptions.InputName.empty()
                     ? "line " + std::to_string(FLineNumber)
                     : FOptions.InputName + ":" + std::to_string(FLineNumber);
  FErr << Where << ": " << Message << '\n';
  FFailed = true;
}

int TSession::Run() {
  FIDE.SetTraceSink([this](const TTraceEvent& Event) { PrintTrace(Event); });
  FIDE.SetConsole([this](const String& Message) { PrintConsole(Message); });
  FDialog = std::make_unique<TDialogLines>([this] { return NextDialogLine(); },
                                           [this](const String& Line) {
                                             FOut << Line << '\n' << std::flush;
                                           },
                                           [this](const String& Message) {
                                             // After a failed script line the dialog is shut
                                             // unasked; that is no news for the user.
                                             if (!FFailed) {
                                               Fail(Message);
                                             }
                                           },
                                           [](const String& Line) { return TokenizeLine(Line); });
  FDialog->AddCommand(
      "screenshot", 1, "screenshot FILE.png",
      [](TCustomForm& Form, const std::vector<String>& Arguments) {
#ifdef VELMORAN_HAVE_WINDOW
        SaveFormPicture(Form, Arguments[0]);
#else
        (void)Form;
        (void)Arguments;
        throw EIDECommandError(
            "This velmoran-ide was built without its Qt window, so it cannot take pictures.");
#endif
      },
      "  screenshot FILE   save a picture of the dialog as PNG (screenshot dialog.png)");
  TModalDriver* Driver = FDialog.get();
  if (FOptions.Gui) {
#ifdef VELMORAN_HAVE_WINDOW
    if (HasDisplay()) {
      FWindowDriver = MakeWindowDriver([] { return Interrupted(); },
                                       [this] {
                                         // The program ends right after this; Known Packages
                                         // must not keep what the add-in took out.
                                         FOut << std::flush;
                                         FErr << "The display went away while the dialog was "
                                                 "up; the IDE shuts down as by quit.\n";
                                         if (FIDE.IsRunning()) FIDE.QuitAbandoningCalls();
                                         FOut << std::flush;
                                       });
      Driver = FWindowDriver.get();
    } else {
      FErr << "No display to show a window on (DISPLAY is unset or does not answer): dialogs "
              "are driven by the session's lines.\n";
    }
#else
    FErr << "This velmoran-ide was built without its Qt window: dialogs are driven by the "
            "session's lines.\n";
#endif
  }
  TModalDriverScope DialogDriver(Driver);
  if (!FOptions.InputName.empty() && !FOptions.Quiet) {
    // A script's transcript says where the start-up's trace comes from.
    FOut << "# the IDE starts on " << FIDE.GetRootDir() << '\n' << std::flush;
  }
  try {
    FIDE.Start();
  } catch (const Exception& E) {
    FOut << std::flush;
    FErr << "The IDE cannot start on " << FIDE.GetRootDir() << ": " << E.GetMessage() << '\n';
    return 1;
  }

  String Line;
  bool Quitting = false;
  while (!FFailed && !Interrupted() && FReader.ReadLine(CommandPrompt, Line)) {
    if (Interrupted()) {
      break;
    }
    ++FLineNumber;
    try {
      std::vector<String> Words = TokenizeLine(Line);
      if (Words.empty()) {
        continue;
      }
      if (Execute(Words) == TOutcome::Quit) {
        Quitting = true;
        break;
      }
    } catch (const Exception& E) {
      Fail(E.GetMessage());
    } catch (const std::exception& E) {
      // Not an error of the platform's kind: a fault of this program, but the
      // IDE must still be shut down properly.
      Fail(String("Internal error: ") + E.what());
    }
  }
  if (Interrupted() && !FFailed) {
    FOut << std::flush;
    FErr << "Interrupted; the IDE shuts down as by quit.\n";
    FFailed = true;
  } else if (FFailed) {
    FErr << "Stopping here; the IDE shuts down as by quit.\n";
  } else if (!Quitting && FReader.IsInteractive()) {
    // Ctrl-D leaves the cursor behind the prompt.
    FOut << '\n';
  }
  if (!Quitting && !FReader.IsInteractive() && !FOptions.Quiet) {
    // Otherwise the shutdown's trace would read as the last command's output.
    FOut << "# " << (FFailed ? "stopped" : "end of input") << ": the IDE shuts down as by quit\n";
  }

  int Status = FFailed ? 1 : 0;
  if (FIDE.IsRunning()) {
    try {
      FIDE.Quit();
    } catch (const std::exception& E) {
      FOut << std::flush;
      FErr << "The IDE did not shut down cleanly: " << E.what() << '\n';
      Status = 1;
    }
  }
  if (FIDE.RegistryLeftUnsaved()) Status = 1;
  FOut << std::flush;
  return Status;
}

TSession::TOutcome TSession::Execute(const std::vector<String>& Words) {
  const TCommandInfo& Command = CheckCommand(SessionCommands(), Words, "session");
  const String Name = Command.Name;
  if (Name == "quit") {
    return TOutcome::Quit;
  }
  if (Name == "open") {
    FIDE.Open(Words[1]);
  } else if (Name == "add") {
    FIDE.Add(Words[1]);
  } else if (Name == "activate") {
    FIDE.Activate(Words[1]);
  } else if (Name == "close") {
    FIDE.Close(Words[1]);
  } else if (Name == "save-as") {
    FIDE.SaveAs(Words[1], Words[2]);
  } else if (Name == "notify") {
    Notify(Words[1], Words[2]);
  } else if (Name == "projects") {
    FOut << FormatProjects(FIDE.OpenProjects(), FIDE.ActiveProject(), FIDE.OpenGroup());
  } else if (Name == "load") {
    // The package services raise EPackageError with the reason; it reaches Fail.
    if (!FIDE.LoadPackage(Words[1])) {
      throw Exception("The IDE did not load " + Words[1] + ".");
    }
    FOut << "loaded " << Words[1] << '\n';
  } else if (Name == "unload") {
    if (!FIDE.UnloadPackage(Words[1])) {
      throw EIDECommandError("The IDE refused to unload " + Words[1] + ": " + UnloadRefusal() +
                             ".");
    }
    FOut << "unloaded " << Words[1] << '\n';
  } else if (Name == "packages") {
    if (Words.size() == 2 && Words[1] != "-l") {
      throw ECommandUsageError("Unknown option \"" + Words[1] + "\"; usage: packages [-l].");
    }
    FOut << FormatPackages(FIDE.Packages(), Words.size() == 2);
  } else if (Name == "known") {
    FOut << FormatKnownPackages(FIDE.KnownPackages());
  } else if (Name == "env") {
    ShowEnvironment(Words);
  } else if (Name == "menu") {
    FOut << FormatMenu(FIDE.ProjectMenu());
  } else if (Name == "invoke") {
    Invoke(JoinRest(Words, 1));
  } else if (Name == "about") {
    FOut << FormatAboutEntries(FIDE.AboutEntries());
  } else if (Name == "splash") {
    FOut << FormatSplashEntries(FIDE.SplashEntries());
  } else if (Name == "restart") {
    FIDE.Restart();
  } else if (Name == "help") {
    ShowHelp(Words);
  }
  FOut << std::flush;
  return TOutcome::Go;
}

String TSession::UnloadRefusal() const {
  // The IDE records why it refused as the detail of its last unload event.
  const std::vector<TTraceEvent>& Trace = FIDE.Trace();
  auto It = std::find_if(Trace.rbegin(), Trace.rend(),
                         [](const TTraceEvent& E) { return E.Kind == TTraceKind::Unload; });
  if (It == Trace.rend() || It->Ok) {
    return "it is not loaded, or a loaded package requires it";
  }
  const String& Why = It->Detail;
  const String RequiredBy = "required by ";
  if (Why == "not loaded") {
    return "no loaded package has that name; packages lists them";
  }
  if (Why.rfind(RequiredBy, 0) == 0) {
    const String By = ExtractFileName(AnsiDequotedStr(Why.substr(RequiredBy.size()), '"'));
    // Others may require it too; the long listing names them all.
    return By + " requires it; unload that first (packages -l shows what requires what)";
  }
  if (Why == "its own code is running this call") {
    return "its own code is running this call, and a package cannot unload itself";
  }
  return Why;
}

void TSession::ShowHelp(const std::vector<String>& Words) {
  if (Words.size() == 2) {
    const TCommandInfo* Command = FindCommand(SessionCommands(), Words[1]);
    if (Command == nullptr) {
      throw ECommandUsageError("Unknown command \"" + Words[1] + "\"; type help for the list.");
    }
    FOut << UsageOf(*Command) << "\n  " << Command->Summary << '\n';
    return;
  }
  FOut << "Commands (one a line; # starts a comment; quote words with blanks):\n"
       << FormatHelp(SessionCommands())
       << "While a dialog opened by invoke is up, these lines drive it:\n"
       << FormatHelp(DialogCommands());
}

void TSession::ShowEnvironment(const std::vector<String>& Words) {
  if (Words.size() == 1) {
    FOut << FormatEnvironment(GetEnvironmentBlock());
    return;
  }
  const String& Argument = Words[1];
  size_t Equals = Argument.find('=');
  if (Equals == String::npos) {
    if (!IsEnvironmentVariableSet(Argument)) {
      FOut << std::flush;
      FErr << Argument << " is not set.\n";
      return;
    }
    FOut << GetEnvironmentVariable(Argument) << '\n';
    return;
  }
  String Name = Argument.substr(0, Equals);
  if (!SetEnvironmentVariable(Name, Argument.substr(Equals + 1))) {
    throw ECommandUsageError("Cannot set \"" + Name + "\": a variable needs a name.");
  }
}

void TSession::Notify(const String& Code, const String& FileName) {
  FIDE.Notify(ParseNotificationCode(Code), FileName);
}

void TSession::Invoke(const String& Caption) { FIDE.InvokeMenu(Caption); }

std::optional<String> TSession::NextDialogLine() {
  // A script that went wrong is not read any further, not even by a dialog:
  // the dialog then ends as by its close box and changes nothing.
  if (FFailed) {
    return std::nullopt;
  }
  String Line;
  FInDialog = true;
  bool Got = FReader.ReadLine(DialogPrompt, Line);
  FInDialog = false;
  if (!Got) {
    return std::nullopt;
  }
  ++FLineNumber;
  return Line;
}
