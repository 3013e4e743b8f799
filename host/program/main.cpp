// velmoran-ide: the stand-in RAD Studio IDE as a program.
//
//   velmoran-ide [--root DIR] [--script FILE] [--quiet] [--gui]   run an IDE session
//   velmoran-ide demo [DIR] [--quiet]                     make the demo machine and run its session
//   velmoran-ide init [--empty] DIR                       make a fresh demo (or bare) machine
//   velmoran-ide init --registry EXPORT.reg DIR           a bare machine with a user's registry
//
// Exit status: 0; 1 when the session or the machine could not be made to work
// (a script command failed, the IDE did not start, HKCU.reg could not be saved
// at quit); 2 for a wrong command line.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "AddinVersion.h"
#include "DemoMachine.h"
#include "IniText.h"
#include "Interruption.h"
#include "LineReader.h"
#include "ProgramArguments.h"
#include "ProgramPaths.h"
#include "Session.h"
#include "StandInIDE.h"
#include "System.SysUtils.HostPaths.h"

namespace fs = std::filesystem;

namespace {

int Complain(const String& Message) {
  std::cout << std::flush;
  std::cerr << "velmoran-ide: " << Message << '\n';
  return 1;
}

// DIR as the system's shell reads it back, so a printed command can be pasted:
// a POSIX shell, or on Windows the console's, which only double quotes bind.
// Hints are typed into a POSIX shell when a wrapper script named itself (the
// Windows program run under Wine from Linux), else into the system's own.
bool GPosixShell = false;

String ShellWord(const String& Word) {
#ifdef _WIN32
  const String ConsoleSafe =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+=./:@,\\";
  if (!GPosixShell) {
    if (!Word.empty() && Word.find_first_not_of(ConsoleSafe) == String::npos) return Word;
    if (Word.find('"') == String::npos) return '"' + Word + '"';
  }
#endif
  const String Safe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+=./:@%,";
  if (!Word.empty() && Word.find_first_not_of(Safe) == String::npos) {
    return Word;
  }
  String Result = "'";
  for (char C : Word) {
    Result += C == '\'' ? String("'\\''") : String(1, C);
  }
  return Result + "'";
}

// The script's text, checked whole before the IDE starts, so that a line
// that is not UTF-8 stops nothing halfway. "" or what is wrong.
String ReadScript(const String& Script, String& Text) {
  const fs::path Path = PathFromUtf8(Script);
  std::error_code Error;
  std::ifstream In;
  // A directory opens as a stream too, and then reads as an empty script.
  if (fs::is_regular_file(Path, Error)) {
    In.open(Path, std::ios::binary);
  }
  if (!In.is_open()) {
    return "cannot read the script " + Script + "; check its name.";
  }
  const String Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  try {
    Text = DecodeIDEText(TBytes(Bytes.begin(), Bytes.end()), Script);
  } catch (const Exception& E) {
    return E.GetMessage();
  }
  return "";
}

// The program as the user called it, so that a command it suggests works when
// pasted: from the same directory, or by name when it was found on PATH.
String GInvoked = "velmoran-ide";

int RunSession(const String& Root, const String& Script, bool Quiet, bool Gui,
               bool FullTrace = false) {
  std::error_code Error;
  if (!fs::is_regular_file(PathFromUtf8(Root) / "ide.ini", Error)) {
    return Complain(
        "no IDE installation in " + Root + " (ide.ini is missing); make one with: " + GInvoked +
        " init --empty DIR (only the IDE and the add-in), or " + GInvoked + " init DIR (the demo)");
  }
  String RootDir = Utf8FromPath(fs::absolute(PathFromUtf8(Root)).lexically_normal());
  if (RootDir.size() > 1 && RootDir.back() == '/') {
    RootDir.pop_back();
  }
  TStandInIDE IDE(RootDir);
  TSessionOptions Options;
  Options.Quiet = Quiet;
  Options.Gui = Gui;
  Options.FullTrace = FullTrace;

  std::istringstream ScriptStream;
  std::unique_ptr<TLineReader> Reader;
  TSession* Current = nullptr;
  if (!Script.empty()) {
    String Text;
    if (String Problem = ReadScript(Script, Text); !Problem.empty()) {
      return Complain(Problem);
    }
    ScriptStream.str(Text);
    Options.InputName = Script;
    Reader = MakeStreamLineReader(ScriptStream, &std::cout);
  } else if (::isatty(STDIN_FILENO) != 0) {
    Reader = MakeTerminalLineReader([&Current](const String& Before, const String& Word) {
      return Current != nullptr ? Current->CompletionWords(Before, Word) : std::vector<String>{};
    });
  } else {
    Reader = MakeStreamLineReader(std::cin, &std::cout);
  }
  CatchInterruptions(!Reader->IsInteractive());
  TSession Session(IDE, *Reader, std::cout, std::cerr, Options);
  Current = &Session;
  if (Reader->IsInteractive()) {
    std::cerr << "velmoran-ide on " << Root
              << ": type help for the commands, quit to shut the IDE down.\n";
  }
  return Session.Run();
}

int MakeMachineFromRegistry(const String& Dir, const String& ExportFile, int CodePage) {
  TExportedMachine Made;
  try {
    Made = MakeMachineFromExport(AddinModulePath(), ExportFile, Dir, CodePage);
  } catch (const Exception& E) {
    return Complain(E.GetMessage());
  }
  std::cout << "Made a machine with the IDE, the add-in and the registry of " << ExportFile
            << " in " << Dir << ".\n";
  std::cout << "Its Known Packages names " << Made.KnownPackages << " package"
            << (Made.KnownPackages == 1 ? "" : "s");
  if (Made.Missing > 0) {
    std::cout << ", " << (Made.KnownPackages == 1 ? "" : std::to_string(Made.Missing) + " of them ")
              << "not on the machine: `known` marks " << (Made.Missing == 1 ? "it" : "them")
              << "; copy or describe " << (Made.Missing == 1 ? "its file" : "their files")
              << " on the machine's drives.\n";
  } else {
    std::cout << ", all of them on the machine.\n";
  }
  if (!Made.AddinSwitchedOff.empty())
    std::cout << "The add-in is switched off in your Known Packages (" << Made.AddinSwitchedOff
              << "): the IDE does not load it at start-up. `load` loads it for a session; "
                 "without the \"_\" before its description in HKCU.reg it loads at every start.\n";
  for (const String& Key : Made.OtherIDEKeys)
    std::cout << "The export holds HKEY_CURRENT_USER\\" << Key
              << " too; it is kept, and this IDE does not read it.\n";
  std::cout << "Start a session on it with: " << GInvoked << " --root " << ShellWord(Dir) << '\n';
  return 0;
}

// The add-in's version is the program's: the IDE here is only its bed.
int PrintVersion() {
  const String Module = AddinModulePath();
  const String Version = AddinVersion(Module);
  if (Version.empty()) return Complain("the add-in " + Module + " is missing or has no version");
  std::cout << "velmoran-ide with the PackageVelmoran add-in V" << Version << " (" << Module
            << ")\n";
  return 0;
}

int MakeMachine(const String& Dir, bool Empty = false) {
  try {
    if (Empty) {
      MakeEmptyMachine(AddinModulePath(), Dir);
    } else {
      MakeDemoMachine(DemoDirectory(), AddinModulePath(), Dir);
    }
  } catch (const Exception& E) {
    return Complain(E.GetMessage());
  }
  return 0;
}

// What the command line asked for.
struct TCommandLine {
  String Root = ".";
  String Script;
  bool ShowVersion = false;
  bool Quiet = false;
  String Trace = "short";
  bool Gui = false;
  CLI::App* Demo = nullptr;
  String DemoDir;
  CLI::App* Init = nullptr;
  String InitDir;
  bool InitEmpty = false;
  String InitRegistry;
  int InitCodePage = 1252;
};

void DescribeOptions(CLI::App& App, TCommandLine& Line) {
  App.set_help_all_flag("--help-all", "Print this help and that of demo and init");
  // One command line on every system: "/tmp/x" is a directory, never "/option".
  App.allow_windows_style_options(false);
  App.add_option("--root", Line.Root, "The machine root, the directory holding ide.ini")
      ->capture_default_str();
  App.add_option("--script", Line.Script,
                 "Read the session's commands from FILE instead of the prompt")
      ->type_name("FILE");
  App.add_flag("--version", Line.ShowVersion, "Print the version of the add-in this program runs");
  App.add_flag("-q,--quiet", Line.Quiet, "Do not print the changes the add-in makes to the IDE");
  App.add_option("--trace", Line.Trace,
                 "short: the add-in's record for a killed session as one counted line; full: "
                 "its whole text")
      ->check(CLI::IsMember({"short", "full"}))
      ->capture_default_str();
  // VELMORAN_GUI=1 in the environment makes the window the default.
  const char* GuiSetting = std::getenv("VELMORAN_GUI");
  Line.Gui = GuiSetting != nullptr && String(GuiSetting) == "1";
  App.add_flag("--gui,!--no-gui", Line.Gui,
               "Show dialogs in a window when a display is at hand (default with VELMORAN_GUI=1)");

  Line.Demo = App.add_subcommand(
      "demo",
      "Make the demo machine in DIR (a new temporary directory if none) and run its demo "
      "session");
  Line.Demo->add_option("DIR", Line.DemoDir, "A new or empty directory for the demo machine");
  Line.Demo->fallthrough();

  Line.Init = App.add_subcommand(
      "init", "Make a fresh demo machine in DIR (with --empty: a bare one for your own packages)");
  Line.Init->add_option("DIR", Line.InitDir, "A new or empty directory for the machine")
      ->required();
  Line.Init->add_flag("--empty", Line.InitEmpty,
                      "Only the IDE's own packages and the add-in, for a machine of your own");
  Line.Init
      ->add_option("--registry", Line.InitRegistry,
                   "A bare machine whose registry is your regedit export of the IDE's key")
      ->type_name("EXPORT.reg");
  Line.Init
      ->add_option("--code-page", Line.InitCodePage,
                   "With --registry: your ANSI code page, which a REGEDIT4 export is written in")
      ->capture_default_str();
  Line.Init->fallthrough();
  App.require_subcommand(0, 1);
}

int RunInit(const TCommandLine& Line) {
  int Status = MakeMachine(Line.InitDir, Line.InitEmpty);
  if (Status == 0) {
    std::cout << (Line.InitEmpty ? "Made a machine with only the IDE and the add-in in "
                                 : "Made a demo machine in ")
              << Line.InitDir << "; start a session on it with: " << GInvoked << " --root "
              << ShellWord(Line.InitDir) << '\n';
  }
  return Status;
}

int RunDemo(const TCommandLine& Line) {
  String DemoDir = Line.DemoDir;
  if (DemoDir.empty()) {
    try {
      DemoDir = MakeTemporaryDirectory();
    } catch (const Exception& E) {
      return Complain(E.GetMessage());
    }
  }
  int Status = MakeMachine(DemoDir);
  if (Status != 0) {
    return Status;
  }
  std::cerr << "Demo machine: " << DemoDir << '\n';
  Status =
      RunSession(DemoDir, DemoScriptPath(DemoDirectory()), Line.Quiet, false, Line.Trace == "full");
  std::cout << std::flush;
  std::cerr << "The demo machine stays in " << DemoDir << "; try it yourself with: " << GInvoked
            << " --root " << ShellWord(DemoDir) << '\n';
  return Status;
}

}  // namespace

// What escapes here is a fault of the program itself, and the runtime's report
// of it is the right end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  TreatFileSizeLimitAsFailedWrite();
  const std::vector<String> Arguments = ProgramArguments(argc, argv);
  CLI::App App{
      "The stand-in RAD Studio IDE with the PackageVelmoran add-in: IDE sessions from a "
      "prompt, standard input or a script, on a simulated machine.",
      "velmoran-ide"};
  TCommandLine Line;
  DescribeOptions(App, Line);
  try {
    std::vector<const char*> Words;
    Words.reserve(Arguments.size());
    for (const String& Argument : Arguments) Words.push_back(Argument.c_str());
    App.parse(static_cast<int>(Words.size()), Words.data());
  } catch (const CLI::ParseError& E) {
    int Code = App.exit(E);
    return Code == 0 ? 0 : 2;
  }

  if (Line.ShowVersion) return PrintVersion();
  if (*Line.Demo || *Line.Init) {
    if (App.count("--root") > 0 || !Line.Script.empty()) {
      std::cerr << "velmoran-ide: --root and --script do not go with demo or init; the machine "
                   "is the directory given to them.\n";
      return 2;
    }
  }
  // A wrapper that runs the program (under Wine, say) names itself, so that
  // the hint is a command that works as pasted.
  if (const char* Wrapper = std::getenv("VELMORAN_INVOKED_AS"); Wrapper && *Wrapper) {
    GInvoked = Wrapper;
    GPosixShell = true;
  } else if (!Arguments.empty() && !Arguments[0].empty()) {
    GInvoked = ShellWord(Arguments[0]);
  }
  if (*Line.Init && !Line.InitRegistry.empty()) {
    return MakeMachineFromRegistry(Line.InitDir, Line.InitRegistry, Line.InitCodePage);
  }
  if (*Line.Init) {
    return RunInit(Line);
  }
  if (*Line.Demo) {
    return RunDemo(Line);
  }
  return RunSession(Line.Root, Line.Script, Line.Quiet, Line.Gui, Line.Trace == "full");
}
