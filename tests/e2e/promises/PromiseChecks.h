#pragma once
// The promises, checked against the model:
//   a  every value the user made is in Known Packages under its own name, with
//      its own data, and no other value designates its file;
//   b  what the add-in loaded only for a project is gone once that project is
//      left: not listed, and after a session no value designates it;
//   c  while a project is active, the IDE lists the files that project loads
//      as the first project of a session, with what the user installed or
//      uninstalled since;
//   d  PATH is what it was apart from folders the active project put in front
//      of it for its own packages.
// Each returns "" or what is wrong, beginning with the promise's letter.
#include <vector>

#include "PromiseModel.h"
#include "StandInIDE.h"

namespace Promises {

using TKnown = std::vector<std::pair<String, String>>;

// Known Packages between steps: the values no project has taken away.
String CheckKnownWhileRunning(const TModel& M, const TKnown& Key);
// Known Packages when no add-in work is pending: after quit, and once a start
// has repaired what a killed session left.
String CheckKnownAtRest(const TModel& M, const TKnown& Key);
String CheckListed(const TModel& M, const std::vector<TPackageRecord>& Packages);
String CheckPath(const TModel& M, const String& Path);

// Known Packages as the next start will find it, from the machine's files.
TKnown SavedKnownPackages(const String& Root);

}  // namespace Promises
