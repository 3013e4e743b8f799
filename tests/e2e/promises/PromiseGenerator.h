#pragma once
// Random promise sequences: a seed's Known Packages and project settings, then
// sessions of steps a user takes, each ended by quit or by a kill at a random
// call, with Known Packages edited between sessions. Steps are drawn from what
// makes sense in the model's state at that point, and weighted towards the
// sequences that lose users' data: an install right after the dialog named the
// package, a close right after a rename, a project after one that needs a
// private fork, an edit of the key after a kill.
#include "PromiseSteps.h"

namespace Promises {

// What sequences may hold. Each switch is on unless a fault it finds is still
// being mended; the test says which.
struct TGeneratorOptions {
  bool SwitchedOffValues = true;        // values given a "_" description between sessions
  bool RenamedProjects = true;          // save-as
  bool ValueNamesUnlikeFiles = true;    // Known Packages names under $(BDS) and $(BDSBIN),
                                        // or in another letter case than the file
  bool DamagedRecords = true;           // the add-in's record damaged between sessions
  bool ValuesAddedAfterKill = true;     // values added between a kill and the next start
  bool EqualsInFolderNames = true;      // a package in a folder whose name holds '='
  bool UnloadableInstalls = true;       // installed packages start-up cannot load (PATH)
  bool BareRequiredOffPath = true;      // "+name" Required entries that no folder on PATH holds
  bool ProjectFoldersOnPath = true;     // bare names and the fork, which a folder left
                                        // on PATH by another project turns into another file
  bool InstallWhileProjectOpen = true;  // the add-in installed again with a project active
  bool UninstallOfProjectLoads = true;  // the user uninstalls what a project loaded
  bool UninstallOfRequiring = true;     // uninstalling a package that requires another
                                        // design package, whose value the write-back made
  bool InstallsAfterKill = true;        // the user installs in the session after a kill
  bool ValuesDeletedAfterKill = true;   // values deleted between a kill and the next start
  bool InstallsOnProjectLoads = true;   // installing what needs a package a project loaded
  bool RequiredNeedsForbidden = true;   // a project requires a package that needs one it
                                        // forbids
};

TSequence Generate(const TWorld& W, unsigned Seed, const TGeneratorOptions& Options);

}  // namespace Promises
