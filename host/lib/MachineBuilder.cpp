/*
 * Writes a machine root from three kinds of state. Options and environment live in memory as
 * ordered name and value pairs, and each change to them rewrites ide.ini from both lists. The
 * registry is not kept in memory: ChangeRegistry parses HKCU.reg, edits the keys and writes them
 * back. Files on the drives go through HostPath, which maps a Windows path to a host path. Names
 * of options, variables, keys and values are compared without regard to case.
 */
#include "MachineBuilder.h"

#include <cstdio>
#include <filesystem>

#include "HostFiles.h"
#include "PackageFile.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.HostPaths.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"
#include "Winapi.Windows.h"

namespace fs = std::filesystem;

namespace {

TBytes Bytes(const String& Text) { return TBytes(Text.begin(), Text.end()); }

// The separator goes before every item but the first, so an empty list gives an empty string and a
// single item stands alone.
String Join(const std::vector<String>& Items, const String& Separator) {
  String Result;
  for (size_t I = 0; I < Items.size(); ++I) Result += (I ? Separator : "") + Items[I];
  return Result;
}

}  // namespace

// Both files are written even when RootDir already exists, so a builder made over an earlier root
// starts its settings and registry afresh. FOptions must be filled before KnownPackagesKey is
// called, because the key path is built from the RegistryKey option.
TMachineBuilder::TMachineBuilder(const String& RootDir) : FRootDir(RootDir) {
  fs::create_directories(PathFromUtf8(FRootDir));
  TIDEOptions Defaults;
  FOptions = {{"BinDir", Defaults.BinDir},
              {"RegistryKey", Defaults.RegistryKey},
              {"CurrentDir", Defaults.CurrentDir},
              {"CorePackages", Defaults.CorePackages},
              {"AnsiCodePage", IntToStr(Defaults.AnsiCodePage)}};
  // The order matters: BDSBIN uses BDS, and PATH uses BDSBIN, so each entry comes after the one it
  // expands.
  FEnvironment = {{"BDS", "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0"},
                  {"BDSBIN", "$(BDS)\\bin"},
                  {"PATH", "C:\\Windows\\System32;$(BDSBIN)"}};
  WriteIni();
  HostFiles::Write(FRootDir + "/HKCU.reg", Registry::FormatRegFile({{KnownPackagesKey(), {}}}));
  MakeDirectory(Defaults.CurrentDir);
}

// Walks the path one component at a time, starting from the drive's folder. A path without a drive
// letter is simply put under the root, with its backslashes left alone. Nothing is created here.
String TMachineBuilder::HostPath(const String& WindowsPath) const {
  if (WindowsPath.size() < 2 || WindowsPath[1] != ':') return FRootDir + "/" + WindowsPath;
  char Drive = static_cast<char>(std::tolower(static_cast<unsigned char>(WindowsPath[0])));
  // Drive Z: stands for the host's own root directory, so it has no folder under the machine root;
  // C: becomes drive_c.
  fs::path Path =
      Drive == 'z' ? fs::path("/") : PathFromUtf8(FRootDir) / (String("drive_") + Drive);
  // Components already on disk are reused in the case found there, so that
  // two spellings of one folder never become two folders.
  for (const String& Part : SplitString(WindowsPath.substr(2), '\\')) {
    // Splitting "\Work\" gives empty parts at both ends, so leading, trailing and doubled
    // backslashes drop out here.
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      Path = Path.parent_path();
      continue;
    }
    fs::path Next = Path / PathFromUtf8(Part);
    std::error_code Ec;
    // An exact match on disk wins, and the folder is scanned only when there is none. With
    // drive_c/Work on disk, "C:\WORK\a.txt" becomes drive_c/Work/a.txt. Below a folder that does
    // not exist yet there is nothing to scan, so the remaining parts keep the case given.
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

// Gives an empty string for an option that was never set, which callers cannot tell from one set
// to nothing.
String TMachineBuilder::Option(const String& Name) const {
  for (const auto& [N, V] : FOptions)
    if (SameText(N, Name)) return V;
  return "";
}

void TMachineBuilder::SetOption(const String& Name, const String& Value) {
  for (auto& [N, V] : FOptions)
    if (SameText(N, Name)) {
      // Only the value changes; the entry keeps its place and the spelling of its name.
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
      V = Value;
      WriteIni();
      return;
    }
  // A new variable goes last, so it can refer to all the others, while none of those before it can
  // refer to it.
  FEnvironment.emplace_back(Name, Value);
  WriteIni();
}

void TMachineBuilder::RemoveEnvironment(const String& Name) {
  std::erase_if(FEnvironment, [&](const auto& E) { return SameText(E.first, Name); });
  WriteIni();
}

// The lists in memory are not touched, so the next SetOption, SetEnvironment or RemoveEnvironment
// writes ide.ini from them and this text is lost. Call it after those.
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

void TMachineBuilder::AddPackage(const String& WindowsPath, const String& Name,
                                 const String& Description, bool RunOnly, bool IDE,
                                 const std::vector<String>& Requires) {
  // The fields go in as given, without escaping, so each has to fit on one line. An empty Requires
  // list still writes its "Requires=" line.
  WriteFile(WindowsPath, "[Package]\r\nName=" + Name + "\r\nDescription=" + Description +
                             "\r\nRunOnly=" + (RunOnly ? "1" : "0") + "\r\nIDE=" +
                             (IDE ? "1" : "0") + "\r\nRequires=" + Join(Requires, ",") + "\r\n");
}

void TMachineBuilder::AddIDEPackages() {
  // BinDir is read at the time of the call, so an option set later does not move packages already
  // written.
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
  // The file is written under BinDir but listed through $(BDS), so the value names this file only
  // while $(BDS)\bin expands to the BinDir folder.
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
  // A directory gives false, and so does a path that cannot be examined, because the error code
  // form does not throw.
  return fs::is_regular_file(PathFromUtf8(HostPath(WindowsPath)), Ec);
}

String TMachineBuilder::ReadFile(const String& WindowsPath) const {
  TBytes Data = HostFiles::Read(HostPath(WindowsPath));
  return String(Data.begin(), Data.end());
}

void TMachineBuilder::MakeDirectory(const String& WindowsPath) {
  fs::create_directories(PathFromUtf8(HostPath(WindowsPath)));
}

namespace {

// Escapes both kinds of quote as well, so the result fits an attribute as well as element text.
// Each character is looked at once, so the '&' of an inserted entity is not escaped again; bytes
// of UTF-8 sequences pass through unchanged.
String XmlEscaped(const String& Text) {
  String Result;
  for (char C : Text) {
    switch (C) {
      case '&':
        Result += "&amp;";
        break;
      case '<':
        Result += "&lt;";
        break;
      case '>':
        Result += "&gt;";
        break;
      case '"':
        Result += "&quot;";
        break;
      case '\'':
        Result += "&apos;";
        break;
      default:
        Result += C;
    }
  }
  return Result;
}

// The IDE gives every project and group a GUID of its own; here it comes from
// the file's name, so that a machine made twice is the same.
String GuidOf(const String& WindowsPath) {
  uint64_t Hash = 1469598103934665603ull;
  // Hashing the upper-cased path gives two spellings of one path the same GUID. The multiplication
  // wraps at 64 bits, which is well defined for an unsigned type.
  for (char C : UpperCase(WindowsPath)) Hash = (Hash ^ static_cast<uint8_t>(C)) * 1099511628211ull;
  char Text[40];
  // The five groups reuse the 64 bits: the top 32, bits 16 to 31, the low 16, the top 16 again
  // with some bits flipped, and the low 48. The masks and shifts keep each group to its width, so
  // the text is 38 characters and fits the buffer with its terminator.
  std::snprintf(Text, sizeof Text, "{%08X-%04X-%04X-%04X-%012llX}",
                static_cast<unsigned>(Hash >> 32), static_cast<unsigned>((Hash >> 16) & 0xFFFF),
                static_cast<unsigned>(Hash & 0xFFFF), static_cast<unsigned>((Hash >> 48) ^ 0x4D2),
                static_cast<unsigned long long>(Hash & 0xFFFFFFFFFFFFull));
  return Text;
}

const char* const Bom = "\xEF\xBB\xBF";
const char* const MSBuildRoot =
    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n";

}  // namespace

void TMachineBuilder::AddProject(const String& WindowsPath,
                                 const std::vector<TExcludedEntry>& ExcludedPackages) {
  // "C:\Work\App.dproj" gives App, and so the main source App.dpr; only the name is written, no
  // source file is made.
  const String Name = ChangeFileExt(ExtractFileName(WindowsPath), "");
  // Any extension other than .cbproj is treated as a Delphi project.
  const bool Cpp = SameText(ExtractFileExt(WindowsPath), ".cbproj");
  const String Personality = Cpp ? "CPlusPlusBuilder.Personality" : "Delphi.Personality";
  String Text = String(Bom) + MSBuildRoot;
  Text += "    <PropertyGroup>\r\n";
  Text += "        <ProjectGuid>" + GuidOf(WindowsPath) + "</ProjectGuid>\r\n";
  Text += "        <MainSource>" + XmlEscaped(Name) + (Cpp ? ".cpp" : ".dpr") + "</MainSource>\r\n";
  Text += "        <ProjectVersion>18.2</ProjectVersion>\r\n";
  Text += "        <FrameworkType>VCL</FrameworkType>\r\n";
  Text += "        <AppType>Application</AppType>\r\n";
  // The conditions make these defaults only: MSBuild keeps a Config or Platform that already has a
  // value.
  Text += "        <Config Condition=\"'$(Config)'==''\">Debug</Config>\r\n";
  Text += "        <Platform Condition=\"'$(Platform)'==''\">Win32</Platform>\r\n";
  Text += "    </PropertyGroup>\r\n";
  Text += "    <ProjectExtensions>\r\n";
  Text += "        <Borland.Personality>" + Personality + ".12</Borland.Personality>\r\n";
  Text += "        <Borland.ProjectType>Application</Borland.ProjectType>\r\n";
  Text += "        <BorlandProject>\r\n";
  Text += "            <" + Personality + ">\r\n";
  // Without exclusions the outer element is left out altogether. Otherwise it holds one element of
  // the same name for each package, so a reader has to tell the two levels apart by nesting or by
  // the Name attribute.
  if (!ExcludedPackages.empty()) {
    Text += "                <Excluded_Packages>\r\n";
    for (const TExcludedEntry& E : ExcludedPackages)
      Text += "                    <Excluded_Packages Name=\"" + XmlEscaped(E.FileName) + "\">" +
              XmlEscaped(E.Description) + "</Excluded_Packages>\r\n";
    Text += "                </Excluded_Packages>\r\n";
  }
  Text += "            </" + Personality + ">\r\n";
  Text += "            <Platforms>\r\n";
  Text += "                <Platform value=\"Win32\">True</Platform>\r\n";
  Text += "            </Platforms>\r\n";
  Text += "        </BorlandProject>\r\n";
  Text += "        <ProjectFileVersion>12</ProjectFileVersion>\r\n";
  Text += "    </ProjectExtensions>\r\n";
  Text += "</Project>\r\n";
  WriteFile(WindowsPath, Text);
}

// Each project appears three times: as a Projects item, as a target of its own, and in the list
// the Build target calls. All three come from the same ProjectPaths, in the same order.
void TMachineBuilder::AddGroup(const String& WindowsPath, const std::vector<String>& ProjectPaths) {
  String Text = String(Bom) + MSBuildRoot;
  Text += "    <PropertyGroup>\r\n";
  Text += "        <ProjectGuid>" + GuidOf(WindowsPath) + "</ProjectGuid>\r\n";
  Text += "    </PropertyGroup>\r\n";
  Text += "    <ItemGroup>\r\n";
  for (const String& P : ProjectPaths) {
    Text += "        <Projects Include=\"" + XmlEscaped(P) + "\">\r\n";
    Text += "            <Dependencies/>\r\n";
    Text += "        </Projects>\r\n";
  }
  Text += "    </ItemGroup>\r\n";
  Text += "    <ProjectExtensions>\r\n";
  Text += "        <Borland.Personality>Default.Personality.12</Borland.Personality>\r\n";
  Text += "        <Borland.ProjectType/>\r\n";
  Text += "        <BorlandProject>\r\n";
  Text += "            <Default.Personality/>\r\n";
  Text += "        </BorlandProject>\r\n";
  Text += "    </ProjectExtensions>\r\n";
  String Targets;
  for (const String& P : ProjectPaths) {
    // The target is named after the file without folder or extension, so "Sub\A.dproj" gives A. It
    // is escaped once here, because it goes into two attributes: the target's own name and the
    // list below.
    const String Target = XmlEscaped(ChangeFileExt(ExtractFileName(P), ""));
    Text += "    <Target Name=\"" + Target + "\">\r\n";
    Text += "        <MSBuild Projects=\"" + XmlEscaped(P) + "\"/>\r\n";
    Text += "    </Target>\r\n";
    // Collects the names for the Build target, "A;B" for two projects, with no semicolon at either
    // end.
    Targets += (Targets.empty() ? "" : ";") + Target;
  }
  Text += "    <Target Name=\"Build\">\r\n";
  Text += "        <CallTarget Targets=\"" + Targets + "\"/>\r\n";
  Text += "    </Target>\r\n";
  Text += "</Project>\r\n";
  WriteFile(WindowsPath, Text);
}

void TMachineBuilder::AddGroupLines(const String& WindowsPath,
                                    const std::vector<String>& ProjectPaths) {
  String Text;
  // These paths are plain text, so they are neither escaped nor preceded by a byte-order mark.
  for (const String& P : ProjectPaths) Text += P + "\r\n";
  WriteFile(WindowsPath, Text);
}

// Worked out anew on each call: after RegistryKey is changed, later calls use the new key, while
// values written earlier stay under the old one.
String TMachineBuilder::KnownPackagesKey() const {
  return Option("RegistryKey") + "\\Known Packages";
}

namespace {

// Adds the key when it is missing, so callers need no check, and even removing a value leaves the
// key present. The reference points into Keys and holds only until another key is added.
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
  std::vector<Registry::TKey> Keys = Registry::ParseRegFile(HostFiles::Read(Path), Path);
  // Works on the parsed copy, so an exception from the parser or from Change leaves the file as it
  // was.
  Change(Keys);
  HostFiles::Write(Path, Registry::FormatRegFile(Keys));
}

void TMachineBuilder::AddKnownPackage(const String& Name, const String& Data) {
  SetRegistryValue(KnownPackagesKey(), Name, Data);
}

void TMachineBuilder::RemoveKnownPackage(const String& Name) {
  ChangeRegistry([&](std::vector<Registry::TKey>& Keys) {
    std::erase_if(FindKey(Keys, KnownPackagesKey()).Values,
                  [&](const Registry::TValue& V) { return SameText(V.Name, Name); });
  });
}

void TMachineBuilder::SetRegistryValue(const String& KeyPath, const String& Name,
                                       const String& Data) {
  ChangeRegistry([&](std::vector<Registry::TKey>& Keys) {
    Registry::TKey& K = FindKey(Keys, KeyPath);
    // Built from the defaults and assigned whole, so replacing a value of another kind keeps
    // nothing of the old one, not even the spelling of its name.
    Registry::TValue Value;
    Value.Name = Name;
    Value.Data = Data;
    for (Registry::TValue& V : K.Values)
      if (SameText(V.Name, Name)) {
        V = Value;
        // Leaves only the lambda; ChangeRegistry still writes the file afterwards.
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
    // When the module's information cannot be read, Data stays empty and the add-in is still
    // listed; the reason is dropped.
    if (ReadPackageFile(ZPath, Info, Reason)) Data = Info.Description;
  }
  AddKnownPackage(WindowsPath, Data);
}

TBytes TMachineBuilder::RegistryFileBytes() const {
  return HostFiles::Read(FRootDir + "/HKCU.reg");
}
