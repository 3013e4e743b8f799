/*
 * Builds a directory tree that stands for a machine: ide.ini, HKCU.reg and drive folders. Options
 * and environment live in memory and are written out to ide.ini on each change, whereas registry
 * changes read HKCU.reg, edit the parsed keys and write them back. File methods go through
 * HostPath, which maps a Windows path to the host. Package helpers combine these parts and take
 * BinDir and RegistryKey as set at the moment of the call, so those options belong before them.
 */
#include "MachineBuilder.h"

#include <filesystem>

#include "HostFiles.h"
#include "PackageFile.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.HostPaths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"
#include "Winapi.Windows.h"

namespace fs = std::filesystem;

namespace {

TBytes Bytes(const String& Text) { return TBytes(Text.begin(), Text.end()); }

String Join(const std::vector<String>& Items, const String& Separator) {
  String Result;
  for (size_t I = 0; I < Items.size(); ++I) Result += (I ? Separator : "") + Items[I];
  return Result;
}

}  // namespace

TMachineBuilder::TMachineBuilder(const String& RootDir) : FRootDir(RootDir) {
  fs::create_directories(PathFromUtf8(FRootDir));
  TIDEOptions Defaults;
  // Filled before the registry file is written, because KnownPackagesKey reads RegistryKey from
  // here.
  FOptions = {{"BinDir", Defaults.BinDir},
              {"RegistryKey", Defaults.RegistryKey},
              {"CurrentDir", Defaults.CurrentDir},
              {"CorePackages", Defaults.CorePackages},
              {"AnsiCodePage", IntToStr(Defaults.AnsiCodePage)}};
  // Each entry may use those above it: BDSBIN expands through BDS, and PATH through BDSBIN.
  // Another order would leave macros unexpanded.
  FEnvironment = {{"BDS", "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0"},
                  {"BDSBIN", "$(BDS)\\bin"},
                  {"PATH", "C:\\Windows\\System32;$(BDSBIN)"}};
  WriteIni();
  HostFiles::Write(FRootDir + "/HKCU.reg", Registry::FormatRegFile({{KnownPackagesKey(), {}}}));
  MakeDirectory(Defaults.CurrentDir);
}

// Walks the path one part at a time. With drive_c/ACME on disk, C:\Acme\x.txt splits into an empty
// part, which is skipped, then Acme, which becomes ACME, then x.txt, kept as given when nothing
// matches. A path without a drive letter is put under the root unchanged.
String TMachineBuilder::HostPath(const String& WindowsPath) const {
  if (WindowsPath.size() < 2 || WindowsPath[1] != ':') return FRootDir + "/" + WindowsPath;
  char Drive = static_cast<char>(std::tolower(static_cast<unsigned char>(WindowsPath[0])));
  fs::path Path =
      Drive == 'z' ? fs::path("/") : PathFromUtf8(FRootDir) / (String("drive_") + Drive);
  // Components already on disk are reused in the case found there, so that
  // two spellings of one folder never become two folders.
  for (const String& Part : SplitString(WindowsPath.substr(2), '\\')) {
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      Path = Path.parent_path();
      continue;
    }
    fs::path Next = Path / PathFromUtf8(Part);
    std::error_code Ec;
    // An exact match wins; the folder is listed just when there is none. A parent not yet on disk
    // has nothing to match, so the part keeps its given case.
    if (!fs::exists(Next, Ec) && fs::is_directory(Path, Ec)) {
      for (const auto& Entry : fs::directory_iterator(Path, Ec))
        if (SameText(Utf8FromPath(Entry.path().filename()), Part)) {
          Next = Entry.path();
          break;
        }
    }
    Path = Next;
  }
  return Utf8FromPath(Path);
}

String TMachineBuilder::Option(const String& Name) const {
  for (const auto& [N, V] : FOptions)
    if (SameText(N, Name)) return V;
  return "";
}

void TMachineBuilder::SetOption(const String& Name, const String& Value) {
  for (auto& [N, V] : FOptions)
    if (SameText(N, Name)) {
      // Replaced where it stands, under the spelling of the name first used.
      V = Value;
      WriteIni();
      return;
    }
  FOptions.emplace_back(Name, Value);
  WriteIni();
}

void TMachineBuilder::SetEnvironment(const String& Name, const String& Value) {
  for (auto& [N, V] : FEnvironment)
    if (SameText(N, Name)) {
      // Keeps the entry's place, and with it which macros its value can use: PATH given $(ACME)
      // does not see an ACME appended later.
      V = Value;
      WriteIni();
      return;
    }
  FEnvironment.emplace_back(Name, Value);
  WriteIni();
}

void TMachineBuilder::RemoveEnvironment(const String& Name) {
  std::erase_if(FEnvironment, [&](const auto& E) { return SameText(E.first, Name); });
  WriteIni();
}

// FOptions and FEnvironment stay as they were, so the next SetOption, SetEnvironment or
// RemoveEnvironment writes over this text.
void TMachineBuilder::WriteIdeIni(const String& Text) {
  HostFiles::Write(FRootDir + "/ide.ini", Bytes(Text));
}

void TMachineBuilder::WriteIni() const {
  String Text = "[IDE]\r\n";
  for (const auto& [N, V] : FOptions) Text += N + "=" + V + "\r\n";
  Text += "[Environment]\r\n";
  for (const auto& [N, V] : FEnvironment) Text += N + "=" + V + "\r\n";
  HostFiles::Write(FRootDir + "/ide.ini", Bytes(Text));
}

// Writes the file alone; listing it in the registry is left to AddKnownPackage.
void TMachineBuilder::AddPackage(const String& WindowsPath, const String& Name,
                                 const String& Description, bool RunOnly, bool IDE,
                                 const std::vector<String>& Requires) {
  WriteFile(WindowsPath, "[Package]\r\nName=" + Name + "\r\nDescription=" + Description +
                             "\r\nRunOnly=" + (RunOnly ? "1" : "0") + "\r\nIDE=" +
                             (IDE ? "1" : "0") + "\r\nRequires=" + Join(Requires, ",") + "\r\n");
}

void TMachineBuilder::AddIDEPackages() {
  String Bin = Option("BinDir") + "\\";
  AddPackage(Bin + "rtl150.bpl", "rtl", "Embarcadero Runtime Library", true, true);
  AddPackage(Bin + "vcl150.bpl", "vcl", "Embarcadero Visual Component Library", true, true,
             {"rtl150.bpl"});
  AddPackage(Bin + "designide150.bpl", "designide", "Embarcadero IDE Design Interfaces", true, true,
             {"rtl150.bpl", "vcl150.bpl"});
}

void TMachineBuilder::AddIDEDesignPackage(const String& FileName, const String& Name,
                                          const String& Description,
                                          const std::vector<String>& Requires) {
  AddPackage(Option("BinDir") + "\\" + FileName, Name, Description, false, true, Requires);
  // The file goes to BinDir but is listed through $(BDS), so the two name one file just while
  // $(BDS)\bin expands to BinDir.
  AddKnownPackage("$(BDS)\\bin\\" + FileName, Description);
}

void TMachineBuilder::WriteFile(const String& WindowsPath, const String& Content) {
  HostFiles::Write(HostPath(WindowsPath), Bytes(Content));
}

void TMachineBuilder::WriteFileBytes(const String& WindowsPath, const TBytes& Content) {
  HostFiles::Write(HostPath(WindowsPath), Content);
}

bool TMachineBuilder::FileExists(const String& WindowsPath) const {
  std::error_code Ec;
  return fs::is_regular_file(PathFromUtf8(HostPath(WindowsPath)), Ec);
}

String TMachineBuilder::ReadFile(const String& WindowsPath) const {
  TBytes Data = HostFiles::Read(HostPath(WindowsPath));
  return String(Data.begin(), Data.end());
}

void TMachineBuilder::MakeDirectory(const String& WindowsPath) {
  fs::create_directories(PathFromUtf8(HostPath(WindowsPath)));
}

void TMachineBuilder::AddProject(const String& WindowsPath) {
  WriteFile(WindowsPath, "<Project>\r\n</Project>\r\n");
}

void TMachineBuilder::AddGroup(const String& WindowsPath, const std::vector<String>& ProjectPaths) {
  String Text;
  for (const String& P : ProjectPaths) Text += P + "\r\n";
  WriteFile(WindowsPath, Text);
}

// Computed at each call: after a change of RegistryKey the next values go to a new key, and the
// old key keeps its own.
String TMachineBuilder::KnownPackagesKey() const {
  return Option("RegistryKey") + "\\Known Packages";
}

namespace {

// Adds the key when it is missing. The reference points into Keys, so it must not be used after
// another key is added.
Registry::TKey& FindKey(std::vector<Registry::TKey>& Keys, const String& Path) {
  for (Registry::TKey& K : Keys)
    if (SameText(K.Path, Path)) return K;
  Keys.push_back({Path, {}});
  return Keys.back();
}

}  // namespace

void TMachineBuilder::ChangeRegistry(
    const std::function<void(std::vector<Registry::TKey>&)>& Change) {
  const String Path = FRootDir + "/HKCU.reg";
  // Parsing and editing come before the write, so an exception in either leaves the file as it
  // was.
  std::vector<Registry::TKey> Keys = Registry::ParseRegFile(HostFiles::Read(Path), Path);
  Change(Keys);
  HostFiles::Write(Path, Registry::FormatRegFile(Keys));
}

void TMachineBuilder::AddKnownPackage(const String& Name, const String& Data) {
  SetRegistryValue(KnownPackagesKey(), Name, Data);
}

void TMachineBuilder::RemoveKnownPackage(const String& Name) {
  ChangeRegistry([&](std::vector<Registry::TKey>& Keys) {
    // A missing key is added empty by FindKey, and erase_if then finds nothing.
    std::erase_if(FindKey(Keys, KnownPackagesKey()).Values,
                  [&](const Registry::TValue& V) { return SameText(V.Name, Name); });
  });
}

void TMachineBuilder::SetRegistryValue(const String& KeyPath, const String& Name,
                                       const String& Data) {
  ChangeRegistry([&](std::vector<Registry::TKey>& Keys) {
    Registry::TKey& K = FindKey(Keys, KeyPath);
    Registry::TValue Value;
    Value.Name = Name;
    Value.Data = Data;
    for (Registry::TValue& V : K.Values)
      if (SameText(V.Name, Name)) {
        // The whole value is replaced, so the spelling of its name and its kind become those of
        // the new one, while its place in the key stays.
        V = Value;
        return;
      }
    K.Values.push_back(Value);
  });
}

void TMachineBuilder::InstallAddin(const String& BuiltModulePath, const String& WindowsPath,
                                   const String& Description) {
  WriteFileBytes(WindowsPath, HostFiles::Read(BuiltModulePath));
  String Data = Description;
  if (Data.empty()) {
    // Z: is the host's root on every machine, so the built file can be read
    // without a machine root being set.
    String ZPath = HostPathToWindows(Utf8FromPath(fs::absolute(PathFromUtf8(BuiltModulePath))));
    TPackageDescription Info;
    String Reason;
    // When the module cannot be read as a package, Data stays empty and the add-in is listed all
    // the same.
    if (ReadPackageFile(ZPath, Info, Reason)) Data = Info.Description;
  }
  AddKnownPackage(WindowsPath, Data);
}

TBytes TMachineBuilder::RegistryFileBytes() const {
  return HostFiles::Read(FRootDir + "/HKCU.reg");
}
