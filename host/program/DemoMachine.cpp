/*
 * Builds a directory that stands for a Windows machine in one of three ways: a copy of the demo
 * tree, a bare machine, or a bare machine whose registry is a user's export. Each way checks the
 * add-in module and then has PrepareTarget accept the target before it writes there. The demo way
 * copies files and lists the add-in in HKCU.reg itself, while the other two leave the layout to
 * TMachineBuilder and start from the same ide.ini text. For an export, package names are resolved
 * against the new machine's own settings, to place the add-in and to count missing files.
 */
#include "DemoMachine.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "HostFiles.h"
#include "IDEConfig.h"
#include "MachineBuilder.h"
#include "RegistryExport.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.HostPaths.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"
#include "Winapi.Windows.h"

namespace fs = std::filesystem;

const char* const DemoAddinPath =
    "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl\\PackageVelmoran.bpl";

namespace {

// Written without a hive name, because ListAddin compares it with the end of each key's path.
const char* const KnownPackagesKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";

// The description the module gives itself in its package information; the
// IDE writes the same text into Known Packages when a user installs it.
String ModuleDescription(const String& AddinModule) {
  // The resource is read as lines of text, and the first one that starts with "Description="
  // decides. A module without the resource is an error, but a resource without that line gives an
  // empty description.
  std::vector<uint8_t> Data;
  if (!FindFileResourceData(HostPathToWindows(AddinModule), RT_PACKAGEINFO, "PACKAGEINFO", Data)) {
    throw Exception("The add-in module " + AddinModule +
                    " holds no package information; rebuild the target PackageVelmoran.");
  }
  String Text(Data.begin(), Data.end());
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    String Line = Trim(Text.substr(Start, End == String::npos ? String::npos : End - Start));
    if (StartsText("Description=", Line)) {
      // 12 is the length of "Description=", so "Description=My tools" gives "My tools".
      return Trim(Line.substr(12));
    }
    if (End == String::npos) {
      break;
    }
    // Steps over one character only, so a CR LF pair yields an empty line in between, which
    // matches nothing.
    Start = End + 1;
  }
  return "";
}

String HostPathOnMachine(const String& Root, const String& WindowsPath) {
  // C:\A\B => ROOT/drive_c/A/B; the demo's own paths are plain C: paths.
  String Result = Root + "/drive_" + String(1, static_cast<char>(std::tolower(WindowsPath[0])));
  // Starts at 2 to skip the drive letter and the colon; the backslash at index 2 becomes the slash
  // after "drive_c".
  for (size_t I = 2; I < WindowsPath.size(); ++I) {
    Result += WindowsPath[I] == '\\' ? '/' : WindowsPath[I];
  }
  return Result;
}

// Reads the whole registry file, appends one value to Known Packages and writes everything back.
// The copied HKCU.reg must already be in Root, so this runs after CopyTree.
void ListAddin(const String& Root, const String& Description) {
  String RegFile = Root + "/HKCU.reg";
  String WindowsName = HostPathToWindows(RegFile);
  std::vector<Registry::TKey> Keys = Registry::ParseRegFile(ReadAllBytes(WindowsName), RegFile);
  Registry::TKey* Known = nullptr;
  for (Registry::TKey& Key : Keys) {
    if (EndsText(KnownPackagesKey, Key.Path)) {
      Known = &Key;
    }
  }
  if (Known == nullptr) {
    Keys.push_back({KnownPackagesKey, {}});
    // Taken after push_back, since growing the vector may move its keys; nothing is added to Keys
    // while Known is in use.
    Known = &Keys.back();
  }
  Known->Values.push_back({DemoAddinPath, Description, true, ""});
  WriteAllBytesAtomic(WindowsName, Registry::FormatRegFile(Keys));
}

// fs::copy's recursive form refuses a target directory that exists on some
// standard libraries (mingw's), and the target here always exists.
void CopyTree(const fs::path& Source, const fs::path& Target, std::error_code& Error) {
  for (fs::recursive_directory_iterator It(Source, Error), End; !Error && It != End;
       It.increment(Error)) {
    // The path below Source is repeated below Target: machine/drive_c/a.txt goes to
    // Target/drive_c/a.txt.
    const fs::path To = Target / fs::relative(It->path(), Source, Error);
    if (Error) return;
    if (It->is_directory(Error)) {
      // The iterator visits a directory before its contents, so this makes the parent that later
      // copy_file calls need. A directory that is already there is no error.
      fs::create_directories(To, Error);
    } else {
      fs::copy_file(It->path(), To, Error);
    }
  }
}

void CheckAddinModule(const String& AddinModule) {
  std::error_code Error;
  if (!fs::is_regular_file(PathFromUtf8(AddinModule), Error)) {
    throw Exception("The add-in module " + AddinModule +
                    " is missing; build the target PackageVelmoran (it goes beside velmoran-ide).");
  }
}

// A new or empty directory, so that nothing of the user's is overwritten.
void PrepareTarget(const String& TargetDir) {
  std::error_code Error;
  const fs::path Target = PathFromUtf8(TargetDir);
  // An existing target passes only as an empty directory; a missing one is created together with
  // its parents.
  if (fs::exists(Target, Error)) {
    if (!fs::is_directory(Target, Error)) {
      throw Exception(TargetDir + " is a file; give a new or empty directory.");
    }
    if (!fs::is_empty(Target, Error)) {
      throw Exception(TargetDir + " is not empty; give a new or empty directory.");
    }
  } else if (!fs::create_directories(Target, Error)) {
    throw Exception("Cannot create " + TargetDir + ": " + Error.message() + ".");
  }
}

// MakeMachineFromExport searches this text for the exact line "AnsiCodePage=1252" with its line
// end and puts the user's code page there. Change the two together.
const char* const EmptyIdeIni =
    "; One Windows machine with RAD Studio 10.1 Berlin (BDS 18.0) installed.\n"
    "[IDE]\n"
    "BinDir=C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\n"
    "RegistryKey=Software\\Embarcadero\\BDS\\18.0\n"
    "CurrentDir=C:\\Users\\Public\\Documents\\Projects\n"
    "CorePackages=rtl150.bpl,vcl150.bpl,designide150.bpl\n"
    "AnsiCodePage=1252\n"
    "\n"
    "[Environment]\n"
    "BDS=C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\n"
    "BDSBIN=$(BDS)\\bin\n"
    "BDSCOMMONDIR=C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\n"
    "PATH=C:\\Windows\\System32;$(BDSBIN);$(BDSCOMMONDIR)\\Bpl\n";

}  // namespace

void MakeEmptyMachine(const String& AddinModule, const String& TargetDir) {
  // Both checks stand outside the try block, so their messages reach the user as they are, without
  // "Cannot make the machine in" before them.
  CheckAddinModule(AddinModule);
  PrepareTarget(TargetDir);
  try {
    TMachineBuilder Machine(Utf8FromPath(fs::absolute(PathFromUtf8(TargetDir)).lexically_normal()));
    Machine.WriteIdeIni(EmptyIdeIni);
    Machine.AddIDEPackages();
    Machine.MakeDirectory("C:\\Users\\Public\\Documents\\Projects");
    Machine.MakeDirectory("C:\\Windows\\System32");
    Machine.InstallAddin(AddinModule, DemoAddinPath);
  } catch (const std::exception& E) {
    throw Exception("Cannot make the machine in " + TargetDir + ": " + E.what());
  }
}

namespace {

// The parent of KnownPackagesKey and the same key as RegistryKey in EmptyIdeIni; the three have to
// agree.
const char* const IDEKey = "Software\\Embarcadero\\BDS\\18.0";

// A Known Packages name as the machine's IDE would find its file at start-up:
// macros of its environment expanded, a bare name along BinDir and PATH. ""
// when it names no file of a drive of the machine (a relative name, a macro
// left, a UNC name, or Z:, the host's own root).
String MachinePath(const TIDEConfig& Config, const String& Name) {
  // Macro names are looked up without regard to case, and the lookup returns false for a name the
  // environment lacks.
  const String Expanded = Trim(ExpandMacros(Name, [&](const String& Macro, String& Value) {
    for (const auto& [N, V] : Config.Environment)
      if (SameText(N, Macro)) {
        Value = V;
        return true;
      }
    return false;
  }));
  // "C:\A\x.bpl" passes. "x.bpl" and "\\server\x.bpl" fail at the colon, as does a leading macro
  // left as "$(".
  if (Expanded.size() < 3 || Expanded[1] != ':' || Expanded[2] != '\\') return "";
  const char Drive = static_cast<char>(std::toupper(static_cast<unsigned char>(Expanded[0])));
  // The upper bound excludes Z itself, so the drives A to Y are accepted.
  if (Drive < 'A' || Drive >= 'Z') return "";
  return ExpandFileName(Expanded);
}

bool OnMachine(const TMachineBuilder& Machine, const TIDEConfig& Config, const String& Name) {
  // A name with a folder is looked for in that place only; the search along BinDir and PATH is for
  // bare names.
  if (!ExtractFilePath(Name).empty()) {
    const String Path = MachinePath(Config, Name);
    return !Path.empty() && Machine.FileExists(Path);
  }
  std::vector<String> Dirs{Config.Options.BinDir};
  for (const auto& [N, V] : Config.Environment)
    if (SameText(N, "PATH"))
      for (const String& Dir : SplitString(V, ';')) Dirs.push_back(Trim(Dir));
  for (const String& Dir : Dirs) {
    // Each folder goes through MachinePath too, so macros in PATH entries are expanded and an
    // entry off the machine's drives is passed over.
    const String Path = MachinePath(Config, IncludeTrailingPathDelimiter(Dir) + Trim(Name));
    if (!Path.empty() && Machine.FileExists(Path)) return true;
  }
  return false;
}

}  // namespace

TExportedMachine MakeMachineFromExport(const String& AddinModule, const String& ExportFile,
                                       const String& TargetDir, int CodePage) {
  CheckAddinModule(AddinModule);
  const TBytes Data = HostFiles::Read(ExportFile);
  try {
    // Has to come before ReadRegistryExport, because the text of a REGEDIT4 export is decoded with
    // this code page.
    SetAnsiCodePage(CodePage);
  } catch (const Exception& E) {
    throw Exception(E.GetMessage() + "; give the code page of the machine the export comes from.");
  }
  const TRegistryExport Export = ReadRegistryExport(Data, ExportFile, IDEKey);
  const std::vector<Registry::TValue> Known = ExportedKnownPackages(Export, IDEKey);
  // Comes after the export has been read, so an export that is refused leaves no new directory
  // behind.
  PrepareTarget(TargetDir);
  TExportedMachine Result;
  Result.OtherIDEKeys = Export.OtherIDEKeys;
  try {
    const String Root = Utf8FromPath(fs::absolute(PathFromUtf8(TargetDir)).lexically_normal());
    TMachineBuilder Machine(Root);
    String Ini = EmptyIdeIni;
    const String Default = "AnsiCodePage=1252\n";
    // Code page 932 turns the line into "AnsiCodePage=932". If the default line were not found,
    // replace would throw std::out_of_range.
    Ini.replace(Ini.find(Default), Default.size(), "AnsiCodePage=" + IntToStr(CodePage) + "\n");
    Machine.WriteIdeIni(Ini);
    Machine.AddIDEPackages();
    Machine.MakeDirectory("C:\\Users\\Public\\Documents\\Projects");
    Machine.MakeDirectory("C:\\Windows\\System32");
    // Read back from the ide.ini just written, so names are resolved with the settings this
    // machine will have.
    const TIDEConfig Config = ReadIDEConfig(Machine.GetRootDir() + "/ide.ini");
    // Precedes InstallAddin, whose listing in Known Packages would be lost if the export were
    // written over it.
    HostFiles::Write(Machine.GetRootDir() + "/HKCU.reg", Registry::FormatRegFile(Export.Keys));
    String AddinPath;
    for (const Registry::TValue& V : Known)
      if (SameText(ExtractFileName(Trim(V.Name)), ExtractFileName(DemoAddinPath))) {
        // Stays empty when the entry names no place on the machine's drives, and the add-in then
        // goes to DemoAddinPath.
        AddinPath = MachinePath(Config, V.Name);
        if (!AddinPath.empty() && !V.Data.empty() && V.Data[0] == '_')
          Result.AddinSwitchedOff = V.Name;
      }
    if (AddinPath.empty()) {
      Machine.InstallAddin(AddinModule, DemoAddinPath);
    } else {
      // The export already lists the add-in here, so only the file is written; the user's own
      // entry, with its description and any "_" before it, stays.
      Machine.WriteFileBytes(AddinPath, HostFiles::Read(AddinModule));
    }
    Result.KnownPackages = static_cast<int>(Known.size());
    // Counted after the add-in is in place, so its own entry finds its file.
    for (const Registry::TValue& V : Known)
      if (!OnMachine(Machine, Config, V.Name)) ++Result.Missing;
  } catch (const std::exception& E) {
    throw Exception("Cannot make the machine in " + TargetDir + ": " + E.what());
  }
  return Result;
}

void MakeDemoMachine(const String& DemoDir, const String& AddinModule, const String& TargetDir) {
  std::error_code Error;
  const fs::path Source = PathFromUtf8(DemoDir) / "machine";
  if (!fs::is_directory(Source, Error)) {
    throw Exception("The demo files are missing (" + Utf8FromPath(Source) +
                    "); build velmoran-ide again or run it from its build tree.");
  }
  CheckAddinModule(AddinModule);
  PrepareTarget(TargetDir);
  const fs::path Target = PathFromUtf8(TargetDir);
  CopyTree(Source, Target, Error);
  if (Error) {
    throw Exception("Cannot copy the demo machine into " + TargetDir + ": " + Error.message() +
                    ".");
  }
  String Root = Utf8FromPath(fs::absolute(Target).lexically_normal());
  // Normalizing "/tmp/demo/" keeps the last slash, which would double up when "/drive_c" is
  // appended.
  if (!Root.empty() && Root.back() == '/') {
    Root.pop_back();
  }
  const String Installed = HostPathOnMachine(Root, DemoAddinPath);
  fs::create_directories(PathFromUtf8(Installed).parent_path(), Error);
  // Overwriting is allowed because the copied tree may already hold a module at this path.
  fs::copy_file(PathFromUtf8(AddinModule), PathFromUtf8(Installed),
                fs::copy_options::overwrite_existing, Error);
  if (Error) {
    throw Exception("Cannot install the add-in on the demo machine: " + Error.message() + ".");
  }
  ListAddin(Root, ModuleDescription(AddinModule));
}

String MakeTemporaryDirectory() {
  // The system's temporary folder (TMPDIR, or TEMP on Windows), and a new
  // directory of our own in it: create_directory makes it only if it is new.
  std::error_code Error;
  const fs::path Base = fs::temp_directory_path(Error);
  std::random_device Seed;
  std::mt19937 Random(Seed());
  const char* const Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  // create_directory returns false without an error when the directory already exists, and another
  // name is tried. A real error, also one from temp_directory_path, ends the loop and leads to the
  // exception.
  for (int Attempt = 0; !Error && Attempt < 100; ++Attempt) {
    String Name = "velmoran-demo-";
    // 36 is the number of characters in Letters, 26 letters and 10 digits; the two must change
    // together.
    for (int I = 0; I < 6; ++I) Name += Letters[Random() % 36];
    const fs::path Candidate = Base / Name;
    if (fs::create_directory(Candidate, Error)) return Utf8FromPath(Candidate);
  }
  throw Exception("Cannot make a temporary directory under " + Utf8FromPath(Base) +
                  "; give a directory: velmoran-ide demo DIR.");
}

String DemoScriptPath(const String& DemoDir) { return DemoDir + "/session.txt"; }
