#pragma once
// A generated machine root for the stand-in IDE at scale: N installed design
// packages, each requiring a runtime package of its own beside it, all listed
// in Known Packages, with the add-in installed, and two projects whose
// settings forbid and require many of them. The packages sit in one folder
// (OneFolder: C:\Components\Bpl, last on PATH), or in ten component
// libraries, one a letter, each in a folder of its own on PATH as their
// installers put them (FolderPerLibrary: C:\Components\LibA\Bpl to
// LibJ\Bpl), so that finding a runtime package by its bare name tries the
// folders in turn.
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
//   MakeBenchRoot("/tmp/root", 1000, "build/bench/bin/libPackageVelmoran.so",
//                 TLayout::FolderPerLibrary);
//   then: velmoran-ide --root /tmp/root --script bench/switch.script
#include "System.SysUtils.Files.h"

namespace BenchRoot {

extern const char* const ProjectA;  // "C:\\Work\\A\\A.dproj"
extern const char* const ProjectB;

enum class TLayout { OneFolder, FolderPerLibrary };
// "one-folder", "folder-per-library"; false for another name.
bool LayoutFromName(const String& Name, TLayout& Layout);
const char* LayoutName(TLayout Layout);

// Writes the root at HostDir (created when missing; an existing root there is
// replaced). AddinModule is the host path of the built add-in.
void MakeBenchRoot(const String& HostDir, int Packages, const String& AddinModule,
                   TLayout Layout = TLayout::OneFolder);

}  // namespace BenchRoot
