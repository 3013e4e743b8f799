#include "DemoMachine.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "MachineBuilder.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"
#include "Winapi.Windows.h"

namespace fs = std::filesystem;

const char* const DemoAddinPath =
    "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl\\PackageVelmoran.bpl";

namespace {

const char* const KnownPackagesKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";

String HostToZ(const String& HostPath) {
  String Result = "Z:";
  for (char C : HostPath) {
    Result += C == '/' ? '\\' : C;
  }
  return Result;
}

// The description the module gives itself in its package information; the
// IDE writes the same text into Known Packages when a user installs it.
String ModuleDescription(const String& AddinModule) {
  std::vector<uint8_t> Data;
  if (!FindFileResourceData(HostToZ(AddinModule), RT_PACKAGEINFO, "PACKAGEINFO", Data)) {
    throw Exception("The add-in module " + AddinModule +
                    " holds no package information; rebuild the target PackageVelmoran.");
  }
  String Text(Data.begin(), Data.end());
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    String Line = Trim(Text.substr(Start, End == String::npos ? String::npos : End - Start));
    if (StartsText("Description=", Line)) {
      return Trim(Line.substr(12));
    }
    if (End == String::npos) {
      break;
    }
    Start = End + 1;
  }
  return "";
}

String HostPathOnMachine(const String& Root, const String& WindowsPath) {
  // C:\A\B => ROOT/drive_c/A/B; the demo's own paths are plain C: paths.
  String Result = Root + "/drive_" + String(1, static_cast<char>(std::tolower(WindowsPath[0])));
  for (size_t I = 2; I < WindowsPath.size(); ++I) {
    Result += WindowsPath[I] == '\\' ? '/' : WindowsPath[I];
  }
  return Result;
}

void ListAddin(const String& Root, const String& Description) {
  String RegFile = Root + "/HKCU.reg";
  String WindowsName = HostToZ(RegFile);
  std::vector<Registry::TKey> Keys = Registry::ParseRegFile(ReadAllBytes(WindowsName), RegFile);
  Registry::TKey* Known = nullptr;
  for (Registry::TKey& Key : Keys) {
    if (EndsText(KnownPackagesKey, Key.Path)) {
      Known = &Key;
    }
  }
  if (Known == nullptr) {
    Keys.push_back({KnownPackagesKey, {}});
    Known = &Keys.back();
  }
  Known->Values.push_back({DemoAddinPath, Description, true, ""});
  WriteAllBytesAtomic(WindowsName, Registry::FormatRegFile(Keys));
}

void CheckAddinModule(const String& AddinModule) {
  std::error_code Error;
  if (!fs::is_regular_file(AddinModule, Error)) {
    throw Exception("The add-in module " + AddinModule +
                    " is missing; build the target PackageVelmoran (it goes beside velmoran-ide).");
  }
}

// A new or empty directory, so that nothing of the user's is overwritten.
void PrepareTarget(const String& TargetDir) {
  std::error_code Error;
  const fs::path Target(TargetDir);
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
  CheckAddinModule(AddinModule);
  PrepareTarget(TargetDir);
  try {
    TMachineBuilder Machine(fs::absolute(TargetDir).lexically_normal().string());
    Machine.WriteIdeIni(EmptyIdeIni);
    Machine.AddIDEPackages();
    Machine.MakeDirectory("C:\\Users\\Public\\Documents\\Projects");
    Machine.MakeDirectory("C:\\Windows\\System32");
    Machine.InstallAddin(AddinModule, DemoAddinPath);
  } catch (const std::exception& E) {
    throw Exception("Cannot make the machine in " + TargetDir + ": " + E.what());
  }
}

void MakeDemoMachine(const String& DemoDir, const String& AddinModule, const String& TargetDir) {
  std::error_code Error;
  const fs::path Source = fs::path(DemoDir) / "machine";
  if (!fs::is_directory(Source, Error)) {
    throw Exception("The demo files are missing (" + Source.string() +
                    "); build velmoran-ide again or run it from its build tree.");
  }
  CheckAddinModule(AddinModule);
  PrepareTarget(TargetDir);
  const fs::path Target(TargetDir);
  fs::copy(Source, Target, fs::copy_options::recursive, Error);
  if (Error) {
    throw Exception("Cannot copy the demo machine into " + TargetDir + ": " + Error.message() +
                    ".");
  }
  String Root = fs::absolute(Target).lexically_normal().string();
  if (!Root.empty() && Root.back() == '/') {
    Root.pop_back();
  }
  const String Installed = HostPathOnMachine(Root, DemoAddinPath);
  fs::create_directories(fs::path(Installed).parent_path(), Error);
  fs::copy_file(AddinModule, Installed, fs::copy_options::overwrite_existing, Error);
  if (Error) {
    throw Exception("Cannot install the add-in on the demo machine: " + Error.message() + ".");
  }
  ListAddin(Root, ModuleDescription(AddinModule));
}

String MakeTemporaryDirectory() {
  const char* Base = std::getenv("TMPDIR");
  String Template =
      String(Base != nullptr && *Base != '\0' ? Base : "/tmp") + "/velmoran-demo-XXXXXX";
  if (::mkdtemp(Template.data()) == nullptr) {
    throw Exception("Cannot make a temporary directory under " +
                    Template.substr(0, Template.rfind('/')) +
                    "; give a directory: velmoran-ide demo DIR.");
  }
  return Template;
}

String DemoScriptPath(const String& DemoDir) { return DemoDir + "/session.txt"; }
