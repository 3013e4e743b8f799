#pragma once
// A random machine for the stand-in IDE with the add-in installed, as one seed
// makes it: a package graph of runtime and design packages in a few folders,
// Known Packages holding some of them, and projects with random Required and
// Forbidden entries and random options of their own. What is known of it
// comes back for the checks.
#include <random>
#include <set>
#include <vector>

#include "MachineBuilder.h"
#include "System.SysUtils.h"

struct TRandomPackage {
  String FileName;                     // full Windows path
  std::vector<String> DesignRequires;  // upper-cased file names of design packages it requires
  String Short;                        // "dclR1_150.bpl"
  String Stem;                         // "dclR1_" (what precedes the suffix)
  String Dir;
  String Description;
  bool RunOnly = false;
};

struct TRandomProject {
  String FileName;  // current name
  bool HasSettings = false;
  String SettingsText;        // the exact text written
  std::set<String> Requires;  // upper-cased file names its Required entries name
};

struct TRandomWorld {
  std::vector<TRandomPackage> Packages;
  std::vector<TRandomProject> Projects;
  std::vector<std::pair<String, String>> Known;  // designated file (upper) => description
};

// The folders and the kinds of entries a machine is made with. The defaults
// make the plain machine every seed of the random sessions has always made.
struct TMachineShape {
  String RuntimeDir = "C:\\Lib\\Rt";
  String OnPathDir = "C:\\Lib\\D1";   // on PATH from the start
  String OffPathDir = "C:\\Lib\\D2";  // reached only by full names
  // Besides the plain entries: a Required package forbidden too, and a
  // wildcard in Required, which names no file.
  bool Overlaps = false;
};

// Folders whose names hold what a user's do: blanks, a comma, an apostrophe,
// letters outside ASCII.
TMachineShape OddlyNamedShape();

int Pick(std::mt19937& Rng, int Count);
bool Chance(std::mt19937& Rng, int Percent);

// Makes the machine in M; the add-in is linked (or copied) from AddinModule.
TRandomWorld BuildRandomWorld(std::mt19937& Rng, TMachineBuilder& M, const String& AddinModule,
                              const TMachineShape& Shape = {});
