#pragma once
// The IDE's own switch of design packages by the active project's options
// (Project > Options > Packages): while a project is active, the design
// packages its options exclude (<Excluded_Packages>, ProjectFile.h) are not
// loaded.
//
// The IDE's switch wraps the notification that a project became active: it
// first lifts the previous active project's options (loads again what they
// unloaded, the last unloaded first, so a package comes back before the
// packages that require it), then tells its notifiers, and only then applies
// the new project's options (unloads what they exclude, each package after
// the listed packages that require it). When the active project is closed,
// its options are lifted before the notifiers hear it close.
// So the add-in, which hears the notification, always switches against the
// packages the user installed, with no project's options applied, and the
// options hold while the project is active whatever the add-in loaded again
// for it. Applied before the notification, a package the previous project's
// add-in settings had unloaded and the new project's options exclude would be
// loaded again by the add-in and stay loaded; and a package the new project's
// options exclude but its settings require would be loaded by the add-in as
// one only that project needs, and unloaded (and taken out of Known Packages)
// when it is left. Lifted before the notifiers hear a project close or
// another become active, the options give the add-in back, listed, every
// package it loaded for the project, also one that requires a package the
// options exclude; else the add-in could not unload it, and a package only
// the project needed would stay in Known Packages.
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

  // The project whose options are applied; "" when none.
  const String& Project() const { return FProject; }
  // Unloads what Project's options exclude (after Leave, or with none applied).
  void Activate(const String& Project, const std::vector<TExcludedPackage>& Excluded);
  // Loads again what the applied options unloaded; none are applied then.
  void Leave();
  // What the active project's options unloaded, in unload order.
  const std::vector<String>& Unloaded() const { return FUnloaded; }

 private:
  void Reload(const std::vector<String>& Files, const String& Why);

  TPackageLoader& FLoader;
  TIDEEvents& FEvents;
  String FProject;
  std::vector<String> FUnloaded;
};
