#include "Session.h"

#include <algorithm>
#include <ostream>

#include "Interruption.h"
#include "Listings.h"
#include "PathCompletion.h"
#include "Printable.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "Tokenizer.h"
#include "TraceLines.h"
#ifdef VELMORAN_HAVE_WINDOW
#include "Screenshot.h"
#include "WindowDriver.h"
#endif

const char* const TSession::CommandPrompt = "velmoran> ";
const char* const TSession::DialogPrompt = "  dialog> ";

namespace {

const char* const AddinModuleName = "PackageVelmoran.bpl";

// Candidates that begin with Word, without regard to case.
std::vector<String> Beginning(const std::vector<String>& Candidates, const String& Word) {
  std::vector<String> Result;
  for (const String& Candidate : Candidates) {
    if (StartsText(Word, Candidate) &&
        std::find(Result.begin(), Result.end(), Candidate) == Result.end()) {
      Result.push_back(Candidate);
    }
  }
  return Result;
}

}  // namespace

TSession::TSession(TStandInIDE& IDE, TLineReader& Reader, std::ostream& Out, std::ostream& Err,
                   TSessionOptions Options)
    : FIDE(IDE), FReader(Reader), FOut(Out), FErr(Err), FOptions(std::move(Options)) {
  AddCommands();
  FDialog = std::make_unique<TDialogLines>([this] { return NextDialogLine(); },
                                           [this](const String& Line) {
                                             FOut << Printable(Line) << '\n' << std::flush;
                                           },
                                           [this](const String& Message) {
                                             // After a failed script line the dialog is shut
                                             // unasked; that is no news for the user.
                                             if (!FFailed) {
                                               Fail(Message);
                                             }
                                           });
  FDialog->SetOuterCommands(&FCommands);
  AddDialogCommands();
}

TSession::~TSession() {
  // The IDE may outlive the session; it must not call back into a dead one.
  FIDE.SetTraceSink(nullptr);
  FIDE.SetConsole(nullptr);
}

std::vector<String> TSession::CompletionWords(const String& Before, const String& Word) const {
  std::vector<String> Words;
  try {
    Words = TokenizeLine(Before);
  } catch (const Exception&) {
    return {};
  }
  const TCommandTable& Table = FInDialog ? FDialog->Commands() : FCommands;
  if (Words.empty()) {
    return Beginning(Table.Names(), Word);
  }
  return ArgumentWords(Table, Words, Word);
}

std::vector<String> TSession::ArgumentWords(const TCommandTable& Table,
                                            const std::vector<String>& Before,
                                            const String& Word) const {
  const TCommandRow* Row = Table.Find(Before[0]);
  const size_t Index = Before.size() - 1;
  if (Row == nullptr ||
      (Row->MaxArgs != kRestOfLine && Index >= static_cast<size_t>(Row->MaxArgs))) {
    return {};
  }
  switch (Row->KindOf(Index)) {
    case TArgumentKind::Project:
      return CompletePath(Word, {".dproj", ".cbproj"});
    case TArgumentKind::ProjectOrGroup:
      return CompletePath(Word, {".dproj", ".cbproj", ".groupproj"});
    case TArgumentKind::Package:
      return CompletePath(Word, {".bpl"});
    case TArgumentKind::LoadedPackage: {
      std::vector<String> Names;
      if (FIDE.IsRunning()) {
        for (const TPackageRecord& Package : FIDE.Packages())
          Names.push_back(Package.ShortFileName);
      }
      return Beginning(Names, Word);
    }
    case TArgumentKind::Command: {
      // The session's help knows the dialog's lines too.
      std::vector<String> Names = Table.Names();
      if (!FInDialog) {
        for (const String& Name : FDialog->Commands().Names()) Names.push_back(Name);
      }
      return Beginning(Names, Word);
    }
    case TArgumentKind::Box:
      return FShownForm != nullptr ? Beginning(TDialogLines::BoxNames(*FShownForm), Word)
                                   : std::vector<String>{};
    case TArgumentKind::MenuCaption: {
      // The caption is one word of the line, quoted where it holds blanks.
      if (Index > 0 || !FIDE.IsRunning()) return {};
      std::vector<String> Captions;
      for (const TMenuEntry& Item : FIDE.ProjectMenu()) Captions.push_back(Item.Caption);
      return Beginning(Captions, Word);
    }
    case TArgumentKind::Text:
      break;
  }
  return {};
}

void TSession::PrintTrace(const TTraceEvent& Event) {
  // Only what the add-in does is the story here; the IDE's own start-up and
  // shutdown loading would bury it. Errors reach the user through the console.
  // The IDE's own calls are not shown, but for its switch by a project's
  // options, which belongs to the story of a switch.
  if ((Event.Module.empty() && Event.Kind != TTraceKind::ProjectOptions) ||
      Event.Kind == TTraceKind::Error) {
    return;
  }
  // Quiet keeps the story off the screen, not what went wrong: a load or an
  // unload that failed still reaches the user, as the IDE would say it.
  if (FOptions.Quiet && Event.Ok) {
    return;
  }
  // The add-in is the one this program shows; naming it on every line would
  // bury what it did. Calls of any other module keep their tag.
  TTraceEvent Shown = Event;
  if (SameText(Shown.Module, AddinModuleName)) {
    Shown.Module.clear();
  }
  std::ostream& To = FOptions.Quiet ? FErr : FOut;
  FOut << std::flush;
  To << "  " << Printable(TraceLine(Shown, FOptions.FullTrace)) << '\n' << std::flush;
}

void TSession::PrintConsole(const String& Message) {
  FOut << std::flush;
  FErr << Printable(Message) << '\n' << std::flush;
}

void TSession::Fail(const String& Message) {
  FOut << std::flush;
  if (FReader.IsInteractive()) {
    FErr << Printable(Message) << '\n';
    return;
  }
  String Where = FOptions.InputName.empty()
                     ? "line " + std::to_string(FLineNumber)
                     : FOptions.InputName + ":" + std::to_string(FLineNumber);
  FErr << Where << ": " << Printable(Message) << '\n';
  FFailed = true;
}

TModalDriver* TSession::DialogDriver() {
  if (!FOptions.Gui) {
    return FDialog.get();
  }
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
    return FWindowDriver.get();
  }
  FErr << "No display to show a window on (DISPLAY is unset or does not answer): dialogs "
          "are driven by the session's lines.\n";
#else
  FErr << "This velmoran-ide was built without its Qt window: dialogs are driven by the "
          "session's lines.\n";
#endif
  return FDialog.get();
}

int TSession::Run() {
  FIDE.SetTraceSink([this](const TTraceEvent& Event) { PrintTrace(Event); });
  FIDE.SetConsole([this](const String& Message) { PrintConsole(Message); });
  TModalDriver* Driver = DialogDriver();
  // Which dialog is up and how it ended, for completion and for what ok saved.
  TModalDriverFunc Watched([this, Driver](TCustomForm& Form) {
    FShownForm = &Form;
    FDialogResult = mrNone;
    try {
      Driver->Run(Form);
    } catch (...) {
      FShownForm = nullptr;
      throw;
    }
    FShownForm = nullptr;
    FDialogResult = Form.GetModalResult();
  });
  TModalDriverScope DialogDriver(&Watched);
  if (!FOptions.InputName.empty() && !FOptions.Quiet) {
    // A script's transcript says where the start-up's trace comes from.
    FOut << "# the IDE starts on " << FIDE.GetRootDir() << '\n' << std::flush;
  }
  try {
    FIDE.Start();
  } catch (const Exception& E) {
    FOut << std::flush;
    FErr << "The IDE cannot start on " << FIDE.GetRootDir() << ": " << Printable(E.GetMessage())
         << '\n';
    return 1;
  }

  return Finish(ReadCommands());
}

bool TSession::ReadCommands() {
  String Line;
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
      FCommands.Execute(Words);
      FOut << std::flush;
      if (FQuitting) {
        return true;
      }
    } catch (const Exception& E) {
      Fail(E.GetMessage());
    } catch (const std::exception& E) {
      // Not an error of the platform's kind: a fault of this program, but the
      // IDE must still be shut down properly.
      Fail(String("Internal error: ") + E.what());
    }
  }
  return false;
}

int TSession::Finish(bool Quitting) {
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
      FErr << "The IDE did not shut down cleanly: " << Printable(E.what()) << '\n';
      Status = 1;
    }
  }
  if (FIDE.RegistryLeftUnsaved()) Status = 1;
  FOut << std::flush;
  return Status;
}

String TSession::UnloadRefusal() const {
  const TUnloadResult Result = FIDE.LastUnload();
  switch (Result.Refusal) {
    case TUnloadRefusal::NotLoaded:
      return "no loaded package has that name; packages lists them";
    case TUnloadRefusal::RequiredBy:
      // Others may require it too; the long listing names them all.
      return ExtractFileName(AnsiDequotedStr(Result.RequiredBy, '"')) +
             " requires it; unload that first (packages -l shows what requires what)";
    case TUnloadRefusal::RunningCode:
      return "its own code is running this call, and a package cannot unload itself";
    case TUnloadRefusal::InjectedFault:
      return "injected fault";
    case TUnloadRefusal::None:
      break;
  }
  return "it is not loaded, or a loaded package requires it";
}

std::optional<String> TSession::NextDialogLine() {
  // A script that went wrong, or a session asked to stop, is not read any
  // further, not even by a dialog: the dialog then ends as by its close box
  // and changes nothing, and the IDE shuts down.
  if (FFailed || Interrupted()) {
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
