#pragma once
// Makes a machine root for the stand-in IDE in a host directory: ide.ini,
// HKCU.reg and the files on the simulated drives. Every call writes its files
// at once (ide.ini and HKCU.reg are rewritten whole), so a builder can be
// dropped at any point and the root is complete. It works on host paths only
// and touches no process-wide state, so it may run while an IDE is started.
//
//   TMachineBuilder M(TempDir);        ide.ini with the defaults, empty HKCU.reg
//   M.AddIDEPackages();                rtl150, vcl150, designide150 in BinDir
//   M.AddPackage("C:\\Acme\\dclAcme.bpl", "dclAcme", "Acme", false, false,
//                {"rtl150.bpl", "AcmeR.bpl"});
//   M.AddKnownPackage("C:\\Acme\\dclAcme.bpl", "Acme");
//   M.AddProject("C:\\Work\\App.dproj");
#include <functional>
#include <vector>

#include "StandInIDE.h"
#include "System.SysUtils.Files.h"
#include "System.Win.Registry.h"

class TMachineBuilder {
 public:
  // Creates RootDir when missing; writes ide.ini with the defaults of
  // TIDEOptions and the environment of a fresh installation, and an empty
  // HKCU.reg holding the Known Packages key.
  explicit TMachineBuilder(const String& RootDir);

  const String& GetRootDir() const { return FRootDir; }
  // The host path of a Windows path on this machine: "C:\\A\\b.txt" =>
  // ROOT/drive_c/A/b.txt (as given; the builder creates files in that case).
  String HostPath(const String& WindowsPath) const;

  // [IDE] Name=Value (replacing an earlier value of that name).
  void SetOption(const String& Name, const String& Value);
  // [Environment] Name=Value: replaces in place, or appends at the end (order
  // matters: $(NAME) expands against the entries before).
  void SetEnvironment(const String& Name, const String& Value);
  void RemoveEnvironment(const String& Name);
  // Replaces ide.ini with this text as it stands (malformed-file tests).
  void WriteIdeIni(const String& Text);

  // A package description file at WindowsPath.
  void AddPackage(const String& WindowsPath, const String& Name, const String& Description,
                  bool RunOnly = false, bool IDE = false, const std::vector<String>& Requires = {});
  // The IDE's own runtime packages rtl150, vcl150 and designide150 in BinDir
  // (runtime-only, IDE=1; vcl150 requires rtl150, designide150 both).
  void AddIDEPackages();
  // A design package of the IDE in BinDir (IDE=1), listed in Known Packages as
  // "$(BDS)\bin\FILE" the way an installation lists its own.
  void AddIDEDesignPackage(const String& FileName, const String& Name, const String& Description,
                           const std::vector<String>& Requires = {"rtl150.bpl", "vcl150.bpl",
                                                                  "designide150.bpl"});

  // Any file on the drives (settings files, odd package files ...).
  void WriteFile(const String& WindowsPath, const String& Content);
  void WriteFileBytes(const String& WindowsPath, const TBytes& Content);
  bool FileExists(const String& WindowsPath) const;
  String ReadFile(const String& WindowsPath) const;
  void MakeDirectory(const String& WindowsPath);

  // A project file (its content does not matter to the IDE).
  // A project as the IDE writes it (.dproj, or .cbproj for C++): MSBuild XML
  // with a byte-order mark and CR LF, and the packages its options exclude
  // (<Excluded_Packages>, names as given: "$(BDSBIN)\dclX.bpl").
  struct TExcludedEntry {
    String FileName;
    String Description;
  };
  void AddProject(const String& WindowsPath,
                  const std::vector<TExcludedEntry>& ExcludedPackages = {});
  // A group as the IDE writes it, its <Projects> items naming ProjectPaths as
  // given (relative to the group's directory unless absolute), each with a
  // build target; the projects themselves are not created.
  void AddGroup(const String& WindowsPath, const std::vector<String>& ProjectPaths);
  // The older group text: one path a line.
  void AddGroupLines(const String& WindowsPath, const std::vector<String>& ProjectPaths);

  // HKCU\<RegistryKey>\Known Packages: Name=Data, appended (or replaced in place).
  void AddKnownPackage(const String& Name, const String& Data);
  void RemoveKnownPackage(const String& Name);
  // Any string value of HKCU (KeyPath without the root, "Software\\...").
  void SetRegistryValue(const String& KeyPath, const String& Name, const String& Data);

  // Copies the built add-in module (a shared library of this build) onto the
  // drive at WindowsPath and lists it in Known Packages with Description (when
  // empty, the description from the module's package information).
  void InstallAddin(const String& BuiltModulePath, const String& WindowsPath,
                    const String& Description = "");

  // Current HKCU.reg bytes (as written by the builder or by an IDE since).
  TBytes RegistryFileBytes() const;

 private:
  void WriteIni() const;
  // Reads HKCU.reg as it stands (an IDE may have changed it since the last
  // call), lets Change edit the keys, and writes the file back whole, so what
  // the builder does not touch survives, other kinds of value included.
  void ChangeRegistry(const std::function<void(std::vector<Registry::TKey>&)>& Change);
  String KnownPackagesKey() const;
  String Option(const String& Name) const;

  String FRootDir;
  std::vector<std::pair<String, String>> FOptions;
  std::vector<std::pair<String, String>> FEnvironment;
};
