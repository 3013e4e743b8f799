/*
 * Holds the fixed cast of packages, projects and one group, and writes it to a machine. The
 * constructor fills the tables once and nothing changes them afterwards; FindFile and ExpandName
 * answer questions from them, and Build hands the same tables to the machine builder, so what the
 * lookups say and what lies on the machine agree.
 */
#include "PromiseWorld.h"

#include <filesystem>
#include <system_error>

#include "System.SysUtils.h"

namespace fs = std::filesystem;

namespace Promises {

// PromiseShrinker.cpp spells this path out to keep the add-in's value from being removed, so the
// two must change together.
const char* const TWorld::AddinFile = "C:\\Addins\\PackageVelmoran.bpl";

String TWorldPackage::Upper() const { return UpperCase(File); }
String TWorldPackage::Dir() const { return ExtractFileDir(File); }

namespace {

const char* const Q = "C:\\Components\\Q";
const char* const Tessera = "C:\\Components\\Tessera Reports\\Bpl";

// Starts at 8 characters and grows by 44 a turn until it reaches 184; "End" makes 187 and keeps
// the name from ending in a blank. With the package file it comes to 202, still under Windows'
// usual limit of 260.
String LongFolder() {
  String Name = "C:\\Libs\\";
  while (Name.size() < 180) Name += "A Folder Name Longer Than Anyone Would Type ";
  return Name + "End";
}

}  // namespace

// FStartPath is built from FBinDir, so FBinDir has to stay declared before it in the class:
// members are initialised in the order of declaration.
TWorld::TWorld()
    : FBinDir("C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin"),
      FBds("C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0"),
      FStartPath({"C:\\Windows\\System32", FBinDir, Q}) {
  // The IDE's own packages all lie in the bin folder, and the second flag marks them as such.
  auto Ide = [this](const char* Short, const char* Name, const char* Description) {
    Add({FBinDir + "\\" + Short, Short, Name, Description, false, true, {}});
  };
  Ide("dcldb150.bpl", "dcldb", "Embarcadero Database Components");
  Ide("dclbde150.bpl", "dclbde", "Embarcadero BDE DB Components");
  Add({String(Q) + "\\dclQ150.bpl", "dclQ150.bpl", "dclQ", "Q Components", false, false, {}});
  Add({String(Q) + "\\dclQX150.bpl",
       "dclQX150.bpl",
       "dclQX",
       "Q Extras",
       false,
       false,
       {"dclQ150.bpl"}});
  Add({String(Tessera) + "\\TesseraReportsR3_150.bpl",
       "TesseraReportsR3_150.bpl",
       "TesseraReportsR3",
       "Tessera Reports Runtime",
       true,
       false,
       {}});
  Add({String(Tessera) + "\\dclTesseraReports3_150.bpl",
       "dclTesseraReports3_150.bpl",
       "dclTesseraReports3",
       "Tessera Reports 3",
       false,
       false,
       {"TesseraReportsR3_150.bpl"}});
  struct TOdd {
    String Dir;
    const char* Short;
    const char* Name;
    const char* Description;
  };
  for (const TOdd& O : {
           TOdd{"C:\\Libs\\A,B", "dclComma150.bpl", "dclComma", "Comma, Components"},
           TOdd{"C:\\Libs\\Semi;Colon", "dclSemi150.bpl", "dclSemi", "Semi; Colon Tools"},
           TOdd{"C:\\Libs\\O'Brien=Tools", "dclOBrien150.bpl", "dclOBrien", "O'Brien = Tools"},
           TOdd{"C:\\Libs\\\xC5\x81\xC3\xB3"
                "d\xC5\xBA \xC3\x9Cnits",
                "dcl\xC5\x81\xC3\xB3"
                "d\xC5\xBA"
                "150.bpl",
                "dclLodz",
                "\xC5\x81\xC3\xB3"
                "d\xC5\xBA Komponenty"},
           TOdd{"C:\\Libs\\100% Pure", "dclPure150.bpl", "dclPure", "100% Pure"},
           TOdd{"C:\\Libs\\Cost $(x", "dclCost150.bpl", "dclCost", "Cost $(x Components"},
           TOdd{LongFolder(), "dclLong150.bpl", "dclLong", "Long Folder Components"},
       }) {
    Add({O.Dir + "\\" + O.Short, O.Short, O.Name, O.Description, false, false, {}});
  }
  // A private fork of a library package, beside the project that needs it.
  Add({"C:\\Work\\Fork\\Pkg\\dclQ150.bpl",
       "dclQ150.bpl",
       "dclQ",
       "Q Components (fork)",
       false,
       false,
       {}});

  // "Ünïcode; Ltd".
  const String Unicode = String("C:\\Work\\\xC3\x9Cn\xC3\xAF") + "code; Ltd\\U.dproj";
  // Steps refer to a project by its place in this list, so reordering it changes what an existing
  // sequence means.
  for (const String& File :
       {String("C:\\Work\\Fork\\A.dproj"), String("C:\\Work\\My App, v2\\App.dproj"),
        String("C:\\Work\\Tools\\Tools.dproj"), Unicode, String("C:\\Work\\O'Neil=1\\B.dproj")})
    FProjects.push_back({File});
  FGroup = "C:\\Work\\All.groupproj";
  FGroupMembers = {"Fork\\A.dproj", "Tools\\Tools.dproj", "My App, v2\\App.dproj"};
}

void TWorld::Add(TWorldPackage P) { FPackages.push_back(std::move(P)); }

// The pointer leads into FPackages and lasts as long as this world does.
const TWorldPackage* TWorld::FindFile(const String& File) const {
  const String Full = ExpandFileName(File);
  for (const TWorldPackage& P : FPackages)
    if (SameText(P.File, Full)) return &P;
  return nullptr;
}

// The closing bracket is part of each pattern, so "$(BDS)" cannot match inside "$(BDSBIN)" and the
// order of the two does not matter. An unfinished "$(x" passes through unchanged.
String TWorld::ExpandName(const String& Name) const {
  String Result = StringReplace(Name, "$(BDSBIN)", FBinDir, rfReplaceAll | rfIgnoreCase);
  return StringReplace(Result, "$(BDS)", FBds, rfReplaceAll | rfIgnoreCase);
}

void TWorld::Build(TMachineBuilder& M, const String& AddinModule) const {
  // Must name the same folders in the same order as FStartPath, which holds them with the macro
  // already expanded.
  M.SetEnvironment("PATH", String("C:\\Windows\\System32;$(BDSBIN);") + Q);
  M.AddIDEPackages();
  const std::vector<String> Core = {"rtl150.bpl", "vcl150.bpl", "designide150.bpl"};
  for (const TWorldPackage& P : FPackages) {
    std::vector<String> Requires = Core;
    Requires.insert(Requires.end(), P.Requires.begin(), P.Requires.end());
    // A run-only package gets just the core packages; for the others their own requirements follow
    // the core ones.
    M.AddPackage(P.File, P.Name, P.Description, P.RunOnly, P.IDE, P.RunOnly ? Core : Requires);
  }
  for (const TWorldProject& P : FProjects) M.AddProject(P.File);
  M.AddGroup(FGroup, FGroupMembers);
  // Linked to the one copy the test made, on the machines' own file system.
  std::error_code Error;
  M.MakeDirectory(ExtractFileDir(AddinFile));
  // A hard link cannot cross file systems, so a failure falls back to installing the module.
  // Either way the add-in's value is removed afterwards, since the caller decides which values the
  // user has.
  fs::create_hard_link(fs::path(AddinModule), fs::path(M.HostPath(AddinFile)), Error);
  if (Error) M.InstallAddin(AddinModule, AddinFile, "Package Velmoran");
  M.RemoveKnownPackage(AddinFile);
}

}  // namespace Promises
