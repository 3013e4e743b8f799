/*
 * Builds one random machine out of a seeded generator, writing it through the machine builder and
 * noting in a single TRandomWorld what the checks need to know. The steps run in a fixed order
 * because later ones draw on earlier ones: design packages require runtime packages, and installs
 * and projects pick from the finished package list. The generator is shared by all steps, so the
 * sequence of draws is part of the result: a draw added, dropped or moved gives the same seed
 * another machine.
 */
#include "RandomMachine.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const AddinFile = "C:\\Addins\\PackageVelmoran.bpl";
const char* const LibDir = "C:\\Lib";

String Upper(const String& S) { return UpperCase(S); }

// A Required entry naming Package in one of the ways a user writes them.
String RequiredEntry(std::mt19937& Rng, const TRandomPackage& P, String& DefaultPath) {
  switch (Pick(Rng, 4)) {
    case 0:
      return P.FileName;
    case 1:
      return P.Dir + "\\" + P.Stem + "%LIBSUFFIX%.bpl";
    case 2:
      // Cuts off the "C:\Lib" prefix, so "C:\Lib\D1\dclR0_150.bpl" becomes
      // "$(VMLIB)\D1\dclR0_150.bpl". This holds only while the shape's folders lie under LibDir.
      return "$(VMLIB)" + P.FileName.substr(String(LibDir).size());
    default:
      // Relative to the default path, when the project has not chosen another.
      if (DefaultPath.empty() || SameText(DefaultPath, P.Dir)) {
        // A settings file has one DefaultPath, so the first relative entry fixes it for the
        // project. After one from D1, a package from D2 drawn here is written with its full name
        // instead.
        DefaultPath = P.Dir;
        return P.Stem + "$(LIBSUFFIX).bpl";
      }
      return P.FileName;
  }
}

// A name in a project's own options (<Excluded_Packages>), as the IDE's
// dialogs have written them.
String ExcludedName(std::mt19937& Rng, const TRandomPackage& P) {
  const String Below = P.FileName.substr(String(LibDir).size());
  switch (Pick(Rng, 3)) {
    case 0:
      return P.FileName;
    case 1:
      return "$(VMLIB)" + Below;
    default:
      return "%VMLIB%" + Below;
  }
}

String ForbiddenEntry(std::mt19937& Rng, const TRandomPackage& P) {
  switch (Pick(Rng, 4)) {
    case 0:
      return P.Short;
    case 1:
      return P.FileName;
    case 2:
      return P.Stem.substr(0, 4) + "*";  // "dclR*": a whole family
    default:
      return "+" + P.Stem + "*";
  }
}

// File and, recursively, the design packages it requires.
void AddRequirement(const TRandomWorld& W, const String& File, std::set<String>& Into) {
  // File must be upper-cased already, as DesignRequires is. A name already in the set ends the
  // recursion, so a package reached by two ways is followed once.
  if (!Into.insert(File).second) return;
  for (const TRandomPackage& P : W.Packages)
    if (Upper(P.FileName) == File)
      for (const String& R : P.DesignRequires) AddRequirement(W, R, Into);
}

const std::vector<String>& CorePackages() {
  static const std::vector<String> Core = {"rtl150.bpl", "vcl150.bpl", "designide150.bpl"};
  return Core;
}

std::vector<String> AddRuntimePackages(std::mt19937& Rng, TMachineBuilder& M,
                                       const TMachineShape& Shape, TRandomWorld& W) {
  const int RuntimeCount = 1 + Pick(Rng, 3);
  std::vector<String> Runtime;
  for (int I = 0; I < RuntimeCount; ++I) {
    TRandomPackage P;
    P.Stem = "Rt" + std::to_string(I) + "_";
    P.Short = P.Stem + "150.bpl";
    P.Dir = Shape.RuntimeDir;
    P.FileName = P.Dir + "\\" + P.Short;
    P.Description = "Runtime " + std::to_string(I);
    // Keeps the package out of Known Packages and out of what projects name.
    P.RunOnly = true;
    M.AddPackage(P.FileName, "Rt" + std::to_string(I), P.Description, true, false, CorePackages());
    Runtime.push_back(P.Short);
    W.Packages.push_back(P);
  }
  return Runtime;
}

// Design packages in two folders; one on PATH, so the other's packages may
// require them.
void AddDesignPackages(std::mt19937& Rng, TMachineBuilder& M, const TMachineShape& Shape,
                       const std::vector<String>& Runtime, TRandomWorld& W) {
  // Holds the R packages made so far. A package can require only those before it, so the graph has
  // no cycles: Q0 may need R1, which may need R0, never the reverse.
  std::vector<String> OnPathShort;
  for (const char* Family : {"R", "Q"}) {
    const bool OnPath = String(Family) == "R";
    const int Count = 1 + Pick(Rng, 3);
    for (int I = 0; I < Count; ++I) {
      TRandomPackage P;
      P.Stem = String("dcl") + Family + std::to_string(I) + "_";
      P.Short = P.Stem + "150.bpl";
      P.Dir = OnPath ? Shape.OnPathDir : Shape.OffPathDir;
      P.FileName = P.Dir + "\\" + P.Short;
      P.Description = String(Family) + std::to_string(I) + " Components";
      std::vector<String> Requires = CorePackages();
      for (const String& R : Runtime)
        if (Chance(Rng, 50)) Requires.push_back(R);
      for (const String& Short : OnPathShort) {
        if (Chance(Rng, 30)) {
          Requires.push_back(Short);
          // The package itself gets the short name, while the record gets the full upper-cased one
          // that AddRequirement compares with.
          P.DesignRequires.push_back(Upper(Shape.OnPathDir + "\\" + Short));
        }
      }
      M.AddPackage(P.FileName, "dcl" + String(Family) + std::to_string(I), P.Description, false,
                   false, Requires);
      if (OnPath) OnPathShort.push_back(P.Short);
      W.Packages.push_back(P);
    }
  }
}

// What the user installed, and the add-in; a requirement of an installed
// package is loaded by the IDE anyway.
void InstallPackages(std::mt19937& Rng, TMachineBuilder& M, const String& AddinModule,
                     TRandomWorld& W) {
  for (const TRandomPackage& P : W.Packages) {
    if (!P.RunOnly && Chance(Rng, 50)) {
      M.AddKnownPackage(P.FileName, P.Description);
      W.Known.emplace_back(Upper(P.FileName), P.Description);
    }
  }
  // Linked to the one copy the test made, on the machines' own file system.
  std::error_code Error;
  // The folder has to exist before the link can be made in it.
  M.MakeDirectory(ExtractFileDir(AddinFile));
  // With an error code a failed link, as across file systems, does not throw, and InstallAddin
  // takes over. A link that succeeds makes just the file, so its Known Packages value is added
  // separately.
  fs::create_hard_link(AddinModule, M.HostPath(AddinFile), Error);
  if (Error)
    M.InstallAddin(AddinModule, AddinFile, "Package Velmoran");
  else
    M.AddKnownPackage(AddinFile, "Package Velmoran");
  W.Known.emplace_back(Upper(AddinFile), "Package Velmoran");
}

String SettingsText(const String& DefaultPath, const std::vector<String>& Required,
                    const std::vector<String>& Forbidden) {
  String Text = "[Settings]\r\nDefaultPath=" + DefaultPath + "\r\n\r\n[Required]\r\n";
  for (const String& E : Required) Text += E + "\r\n";
  Text += "\r\n[Forbidden]\r\n";
  for (const String& E : Forbidden) Text += E + "\r\n";
  return Text + "\r\n";
}

// A project's settings file: random Required and Forbidden entries.
void WriteSettings(std::mt19937& Rng, TMachineBuilder& M, const TMachineShape& Shape,
                   const std::vector<const TRandomPackage*>& Design, const TRandomWorld& W,
                   TRandomProject& Project) {
  const auto AnyDesign = [&]() -> const TRandomPackage& {
    // Pick needs at least one package to choose from; AddDesignPackages makes one or more per
    // family.
    return *Design[Pick(Rng, static_cast<int>(Design.size()))];
  };
  String DefaultPath;
  std::vector<String> Required;
  std::vector<String> Forbidden;
  for (int N = Pick(Rng, 3); N > 0; --N) {
    const TRandomPackage& P = AnyDesign();
    Required.push_back(RequiredEntry(Rng, P, DefaultPath));
    // Recorded from the package, not from the entry's text, so each of the spellings gives the
    // same expectation, with the design packages it needs.
    AddRequirement(W, Upper(P.FileName), Project.Requires);
    // Overlaps is tested first so that a plain shape makes no draw here; swapping the operands
    // would change the machines of plain seeds.
    if (Shape.Overlaps && Chance(Rng, 25)) Forbidden.push_back(ForbiddenEntry(Rng, P));
  }
  if (Shape.Overlaps && Chance(Rng, 15)) Required.push_back(AnyDesign().Stem + "*.bpl");
  for (int N = Pick(Rng, 3); N > 0; --N) Forbidden.push_back(ForbiddenEntry(Rng, AnyDesign()));
  const String Text = SettingsText(DefaultPath, Required, Forbidden);
  M.WriteFile(ChangeFileExt(Project.FileName, ".velmrn"), Text);
  Project.HasSettings = true;
  Project.SettingsText = Text;
}

void AddProjects(std::mt19937& Rng, TMachineBuilder& M, const TMachineShape& Shape,
                 TRandomWorld& W) {
  // These pointers go into W.Packages, which must not grow while they are in use.
  std::vector<const TRandomPackage*> Design;
  for (const TRandomPackage& P : W.Packages)
    if (!P.RunOnly) Design.push_back(&P);
  const int ProjectCount = 2 + Pick(Rng, 3);
  for (int I = 0; I < ProjectCount; ++I) {
    TRandomProject Project;
    const String Dir = "C:\\Work\\P" + std::to_string(I);
    Project.FileName = Dir + "\\P" + std::to_string(I) + ".dproj";
    // Some projects' own options exclude design packages: the IDE's own
    // switch runs beside the add-in's.
    std::vector<TMachineBuilder::TExcludedEntry> Excluded;
    if (Chance(Rng, 30))
      for (int N = 1 + Pick(Rng, 2); N > 0; --N) {
        const TRandomPackage& P = *Design[Pick(Rng, static_cast<int>(Design.size()))];
        Excluded.push_back({ExcludedName(Rng, P), P.Description});
      }
    M.AddProject(Project.FileName, Excluded);
    if (Chance(Rng, 75)) WriteSettings(Rng, M, Shape, Design, W, Project);
    W.Projects.push_back(Project);
  }
}

}  // namespace

// Folders here must stay under LibDir, whose prefix the entries cut off, and hold no semicolon,
// which would split PATH.
TMachineShape OddlyNamedShape() {
  TMachineShape Shape;
  Shape.OnPathDir = "C:\\Lib\\Design Bücher";
  Shape.OffPathDir = "C:\\Lib\\O'Brien, Ltd";
  Shape.RuntimeDir = "C:\\Lib\\Run time";
  Shape.Overlaps = true;
  return Shape;
}

// Gives 0 to Count - 1; Count must be at least 1. The standard leaves the distribution's algorithm
// open, so another standard library may make another machine from the same seed.
int Pick(std::mt19937& Rng, int Count) {
  return std::uniform_int_distribution<int>(0, Count - 1)(Rng);
}
// Pick gives 0 to 99, so 30 is true for 0 to 29, 0 is never true and 100 always is.
bool Chance(std::mt19937& Rng, int Percent) { return Pick(Rng, 100) < Percent; }

TRandomWorld BuildRandomWorld(std::mt19937& Rng, TMachineBuilder& M, const String& AddinModule,
                              const TMachineShape& Shape) {
  TRandomWorld W;
  M.SetEnvironment("VMLIB", LibDir);
  // OffPathDir is left out on purpose: its packages are to be reached by full names only.
  M.SetEnvironment("PATH",
                   "C:\\Windows\\System32;$(BDSBIN);" + Shape.RuntimeDir + ";" + Shape.OnPathDir);
  M.AddIDEPackages();
  const std::vector<String> Runtime = AddRuntimePackages(Rng, M, Shape, W);
  AddDesignPackages(Rng, M, Shape, Runtime, W);
  InstallPackages(Rng, M, AddinModule, W);
  AddProjects(Rng, M, Shape, W);
  return W;
}
