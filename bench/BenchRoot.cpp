/*
 * Generates a machine root on disk from a package count and a layout. MakeBenchRoot clears the
 * folder, lets a TMachineBuilder lay the base, then writes the package files, the add-in and two
 * projects with their settings. A package's index alone fixes its family, member, letter, folder
 * and file names, so the package files, the search path and the settings agree without a shared
 * table. WritePackages returns the registry values it collected, and they are written in one go at
 * the end.
 */
#include "BenchRoot.h"

#include <filesystem>

#include "HostFiles.h"
#include "MachineBuilder.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

namespace fs = std::filesystem;

namespace BenchRoot {

const char* const ProjectA = "C:\\Work\\A\\A.dproj";
const char* const ProjectB = "C:\\Work\\B\\B.dproj";

namespace {

const char* const OneFolder = "C:\\Components\\Bpl";

const char* const AddinFile = "C:\\Addins\\PackageVelmoran.bpl";
// Letters is also the number of library folders in the other layout.
constexpr int FamilySize = 10;
constexpr int Letters = 10;

// Letters repeat every ten families: 2, 12 and 22 all give C.
char Letter(int Family) { return static_cast<char>('A' + Family % Letters); }

String PackageDirOf(TLayout Layout, int Family) {
  if (Layout == TLayout::OneFolder) return OneFolder;
  return "C:\\Components\\Lib" + String(1, Letter(Family)) + "\\Bpl";
}

// "dclA12_3.bpl": family 12 (letter C), member 3; member 0 is the base.
String DesignName(int Family, int Member) {
  return "dcl" + String(1, Letter(Family)) + IntToStr(Family) + "_" + IntToStr(Member) + ".bpl";
}

// Family 12, member 3 gives "C12_3r.bpl"; without the "dcl" prefix the settings' "dcl" wildcard
// cannot match it.
String RuntimeName(int Family, int Member) {
  return String(1, Letter(Family)) + IntToStr(Family) + "_" + IntToStr(Member) + "r.bpl";
}

String PackageText(const String& Name, const String& Description, bool RunOnly,
                   const String& Requires) {
  return "[Package]\r\nName=" + Name + "\r\nDescription=" + Description +
         "\r\nRunOnly=" + (RunOnly ? "1" : "0") + "\r\nIDE=0\r\nRequires=" + Requires + "\r\n";
}

void WriteText(const String& HostPath, const String& Text) {
  HostFiles::Write(HostPath, TBytes(Text.begin(), Text.end()));
}

// The package files go straight to the host folder: the builder would look up
// the folder's entries for every file it writes.
std::vector<Registry::TValue> WritePackages(TMachineBuilder& M, int Packages, TLayout Layout) {
  // WriteText bypasses the builder, so the folders are made first. With one folder, all ten rounds
  // name the same one.
  for (int Family = 0; Family < Letters; ++Family) M.MakeDirectory(PackageDirOf(Layout, Family));
  std::vector<Registry::TValue> Known;
  for (int I = 0; I < Packages; ++I) {
    // Package 123 is member 3 of family 12. A count that is no multiple of ten leaves the last
    // family short, but never without its base.
    const int Family = I / FamilySize, Member = I % FamilySize;
    const String PackageDir = PackageDirOf(Layout, Family);
    const String Dir = M.HostPath(PackageDir) + "/";
    const String Design = DesignName(Family, Member), Runtime = RuntimeName(Family, Member);
    String Requires = "rtl150.bpl,designide150.bpl," + Runtime;
    if (Member > 0) Requires += "," + DesignName(Family, 0);
    WriteText(Dir + Runtime,
              PackageText(ChangeFileExt(Runtime, ""), "Runtime " + Runtime, true, "rtl150.bpl"));
    const String Description = "Components " + Design;
    WriteText(Dir + Design, PackageText(ChangeFileExt(Design, ""), Description, false, Requires));
    // Only the design package is listed; its runtime package is reached through Requires.
    Known.push_back({PackageDir + "\\" + Design, Description, true, ""});
  }
  return Known;
}

void WriteProject(TMachineBuilder& M, const String& Project, char Forbid, char ByName, int Packages,
                  TLayout Layout) {
  M.AddProject(Project);
  String Text = "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n";
  for (int K = 1; K <= 5; ++K) {
    const String Name = "dclOwn" + String(1, Forbid) + IntToStr(K) + ".bpl";
    // These lie in a Bpl folder beside the project and stay out of the list WritePackages returns;
    // the settings name them by a relative path.
    M.AddPackage(ExtractFileDir(Project) + "\\Bpl\\" + Name, ChangeFileExt(Name, ""), "Own " + Name,
                 false, false, {"rtl150.bpl", "designide150.bpl"});
    Text += "Bpl\\" + Name + "\r\n";
  }
  Text += "\r\n[Forbidden]\r\n+dcl" + String(1, Forbid) + "*_0.bpl\r\n";
  // Two families of another letter by full name; their dependants come along.
  const int Families = Packages / FamilySize;
  // For letter C this visits families 2 and 22. With 100 packages there are ten families, so only
  // family 2 is named; both need at least 230.
  for (int Family = ByName - 'A'; Family < Families && Family < 4 * Letters; Family += 2 * Letters)
    Text += PackageDirOf(Layout, Family) + "\\" + DesignName(Family, 0) + "\r\n";
  Text += "\r\n";
  M.WriteFile(ChangeFileExt(Project, ".velmrn"), Text);
}

void InstallAddin(TMachineBuilder& M, const String& AddinModule) {
  M.MakeDirectory(ExtractFileDir(AddinFile));
  std::error_code Error;
  // Linked rather than copied where the file system allows.
  fs::create_hard_link(AddinModule, M.HostPath(AddinFile), Error);
  // Reached when linking fails, as across file systems; a failed copy throws.
  if (Error) fs::copy_file(AddinModule, M.HostPath(AddinFile));
}

}  // namespace

// Compares with LayoutName's own results, so the spellings exist once. Layout is left untouched on
// false, which lets a caller preset a default.
bool LayoutFromName(const String& Name, TLayout& Layout) {
  for (TLayout L : {TLayout::OneFolder, TLayout::FolderPerLibrary})
    if (Name == LayoutName(L)) {
      Layout = L;
      return true;
    }
  return false;
}

const char* LayoutName(TLayout Layout) {
  return Layout == TLayout::OneFolder ? "one-folder" : "folder-per-library";
}

void MakeBenchRoot(const String& HostDir, int Packages, const String& AddinModule, TLayout Layout) {
  std::error_code Ignored;
  // Everything already under HostDir is deleted.
  fs::remove_all(HostDir, Ignored);
  TMachineBuilder M(HostDir);
  M.AddIDEPackages();
  // As an installation puts its package folder on the search path, where the
  // runtime packages are found.
  String Path = "C:\\Windows\\System32;$(BDSBIN)";
  // One round suffices for the single folder; ten would repeat it on the path.
  for (int Family = 0; Family < (Layout == TLayout::OneFolder ? 1 : Letters); ++Family)
    Path += ";" + PackageDirOf(Layout, Family);
  M.SetEnvironment("PATH", Path);
  std::vector<Registry::TValue> Known = WritePackages(M, Packages, Layout);
  InstallAddin(M, AddinModule);
  // Added after the design packages, so the add-in is the last value of the key.
  Known.push_back({AddinFile, "Package Velmoran", true, ""});
  WriteProject(M, ProjectA, 'A', 'C', Packages, Layout);
  WriteProject(M, ProjectB, 'B', 'D', Packages, Layout);
  // One write of the hive: the builder rewrites it whole per value.
  const String Key = TIDEOptions().RegistryKey + "\\Known Packages";
  HostFiles::Write(HostDir + "/HKCU.reg", Registry::FormatRegFile({{Key, Known}}));
}

}  // namespace BenchRoot
