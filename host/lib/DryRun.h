#pragma once
// A switch worked out and not made: the IDE asks the loaded module that
// offers a dry run (the add-in exports DescribeProjectChange) what making a
// project active would do, and shows its answer. Nothing is loaded, unloaded
// or written on the way.
#include <vector>

#include "PackageLoader.h"
#include "ProjectPackages.h"

// The settings to assume instead of the project's settings file: the edits of
// the dialog that is up, before OK.
struct TDryRunSettings {
  String DefaultPath;
  std::vector<String> Required;
  std::vector<String> Forbidden;
};

// The module's lines for a person. Raises EIDECommandError when no loaded
// module offers a dry run; an error the module raises is shown as the IDE
// shows any module's error, and gives no lines. ListedFirst: what the IDE
// loads back before the module hears of the switch, in that order.
std::vector<String> AskDryRun(TPackageLoader& Loader, const String& Project,
                              const TDryRunSettings* Settings,
                              const std::vector<String>& ListedFirst);

// Puts the IDE's own part into a plan: the switch by the projects' options
// (ProjectPackages.h), the old project's lifted before the add-in hears of the
// switch and Project's applied after, and a warning for each package the
// add-in would load that Project's options exclude.
void AddProjectOptions(std::vector<String>& Plan, const TPackageLoader& Loader,
                       const TProjectPackages& Options, const String& Project,
                       const std::vector<TExcludedPackage>& Excluded);
