#pragma once
// A generated machine root for the stand-in IDE at scale: N installed design
// packages in one folder, each requiring a runtime package of its own beside
// it, all listed in Known Packages, with the add-in installed, and two
// projects whose settings forbid and require many of them.
//
// The design packages come in families of ten: a base and nine packages that
// require it, so forbidding a base takes its dependants along. Every family has
// a letter, A to J in turn, so a tenth of the packages carries each letter.
//   Project A forbids the bases of letter A by wildcard (with dependants: a
//   tenth of all packages), two packages of letter C by name, and requires
//   five packages of its own that Known Packages does not list.
//   Project B does the same with letters B and D.
// A switch from A to B so reloads a tenth of the packages and unloads another
// tenth; at N = 10,000 that is a thousand each way.
//
//   MakeBenchRoot("/tmp/root", 1000, "build/bench/bin/libPackageVelmoran.so");
//   then: velmoran-ide --root /tmp/root --script bench/switch.script
#include "System.SysUtils.Files.h"

namespace BenchRoot {

extern const char* const ProjectA;  // "C:\\Work\\A\\A.dproj"
extern const char* const ProjectB;
extern const char* const PackageDir;  // the folder of the N design packages

// Writes the root at HostDir (created when missing; an existing root there is
// replaced). AddinModule is the host path of the built add-in.
void MakeBenchRoot(const String& HostDir, int Packages, const String& AddinModule);

}  // namespace BenchRoot
