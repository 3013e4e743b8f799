#pragma once
// The machine the promise sessions run on: an IDE with its own packages, a
// component library on PATH, and design packages in folders named the way
// people name them (blanks, a comma, a semicolon, an apostrophe and '=',
// letters beyond ASCII, a '%' and a "$(" that are no macros, a very long
// name), a private fork of a library package beside one project, and
// projects and a group in such folders too. The machine is the same for
// every seed; what the user installed and what each project's settings say
// are the seed's.
#include <random>
#include <vector>

#include "MachineBuilder.h"

namespace Promises {

struct TWorldPackage {
  String File;   // full Windows path, as made
  String Short;  // "dclQ150.bpl"
  String Name;   // the package name
  String Description;
  bool RunOnly = false;
  bool IDE = false;              // excluded from wildcards
  std::vector<String> Requires;  // short names beyond the core packages
  String Upper() const;          // the file, upper case: how the checks compare files
  String Dir() const;
};

struct TWorldProject {
  String File;  // as first made
};

class TWorld {
 public:
  TWorld();
  const std::vector<TWorldPackage>& Packages() const { return FPackages; }
  const std::vector<TWorldProject>& Projects() const { return FProjects; }
  const String& BinDir() const { return FBinDir; }
  const String& Group() const { return FGroup; }
  const std::vector<String>& GroupMembers() const { return FGroupMembers; }
  // PATH of a fresh IDE process, one directory a piece.
  const std::vector<String>& StartPath() const { return FStartPath; }
  static const char* const AddinFile;

  // The package made at File (any letter case), or nullptr.
  const TWorldPackage* FindFile(const String& File) const;
  // "$(BDS)" and "$(BDSBIN)" expanded, as the IDE expands a Known Packages name.
  String ExpandName(const String& Name) const;

  // Writes the machine into M (the add-in linked from AddinModule); the user's
  // Known Packages values are the caller's.
  void Build(TMachineBuilder& M, const String& AddinModule) const;

 private:
  void Add(TWorldPackage P);
  String FBinDir;
  String FBds;
  std::vector<String> FStartPath;
  std::vector<TWorldPackage> FPackages;
  std::vector<TWorldProject> FProjects;
  String FGroup;
  std::vector<String> FGroupMembers;  // as the group file lists them, relative
};

}  // namespace Promises
