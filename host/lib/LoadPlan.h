#pragma once
// The first step of a load: every file the load needs found, its description
// read and its requirements resolved, before anything is opened or listed, so
// that a load that cannot succeed leaves the IDE as it was. The plan lists
// requirements before what requires them; its cost is linear in what it
// plans (each requirement is looked up once in the package list's indexes).
#include <functional>
#include <vector>

#include "PackageTable.h"
#include "StandInIDE.h"

struct TPlannedPackage {
  String FileName;
  TFileIdentity Identity;
  TPackageDescription Info;
};

// Raised by PlanLoad; Reason is the line the user reads.
struct TPlanFailure {
  TLoadFailure Failure;
  String Reason;
};

// Finds a bare file name on the IDE's search path ("" when missing), giving
// the file's identity.
using TPackageSearch = std::function<String(const String& BareName, TFileIdentity* Identity)>;

// The files loading FileName (found, not listed in Table) brings in, in load
// order.
std::vector<TPlannedPackage> PlanLoad(const TPackageTable& Table, const TPackageSearch& Search,
                                      const String& FileName, const TFileIdentity& Identity);
