#pragma once
// The IDE's own switch of design packages by the active project's options
// (Project > Options > Packages): while a project is active, the design
// packages its options exclude (<Excluded_Packages>, ProjectFile.h) are not
// loaded.
//
// When a project becomes active, the IDE first loads again what the previous
// active project's options had unloaded (the last unloaded first, so a package
// comes back before the packages that require it), then unloads what the new
// one's exclude, each package after the listed packages that require it (a
// package both exclude comes back and goes again); and
// only then does it tell its notifiers that the project is active. So the
// add-in, which hears that notification, always starts from the package list
// the project's own options give, as it would in the real IDE. When the active
// project is closed, the IDE loads its exclusions again once the project is
// gone, after the notifiers heard it close.
//
// These are the IDE's own loads and unloads, as at start-up: Known Packages is
// the user's install list and the project's options do not change it. A
// package that is already loaded again (the add-in loaded it meanwhile) is
// fine; one that cannot be loaded is said in the trace and the rest go on; an
// unload the loader refuses leaves that package loaded and unrecorded.
//
// Each step is a trace event of kind ProjectOptions, which the session shows:
//   "ide: unload C:\...\bin\dcldb150.bpl: ok (excluded by C:\Work\Legacy.dproj)"
//   "ide: load C:\...\bin\dcldb150.bpl: ok (C:\Work\Legacy.dproj left)"
#include <vector>

#include "IDEEvents.h"
#include "PackageLoader.h"
#include "ProjectFile.h"

class TProjectPackages {
 public:
  TProjectPackages(TPackageLoader& Loader, TIDEEvents& Events) : FLoader(Loader), FEvents(Events) {}

  void Activate(const String& Project, const std::vector<TExcludedPackage>& Excluded);
  void Leave();
  // What the active project's options unloaded, in unload order.
  const std::vector<String>& Unloaded() const { return FUnloaded; }
  // The project whose options apply now; "" when none does.
  const String& Project() const { return FProject; }

 private:
  void Reload(const std::vector<String>& Files, const String& Why);

  TPackageLoader& FLoader;
  TIDEEvents& FEvents;
  String FProject;
  std::vector<String> FUnloaded;
};
