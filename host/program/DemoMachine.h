#pragma once
// The demo machine: the files of examples/demo/machine (an IDE installation,
// two versions of a component library, projects with settings files) copied
// into a directory of their own, with the add-in module this build produced
// installed on the machine and listed in its Known Packages, so the IDE loads
// it at start-up as it loads any installed design package.
//
// Errors raise Exception with what went wrong and what to do; a directory that
// already holds files is never written into, so nothing of the user's is lost.
#include <string>
#include <vector>

using String = std::string;

// Where the add-in goes on the demo machine (a Windows path).
extern const char* const DemoAddinPath;

// Makes the demo machine in TargetDir (created when missing; must be empty).
// DemoDir holds machine/ and the session script; AddinModule is the built
// add-in (host path).
void MakeDemoMachine(const String& DemoDir, const String& AddinModule, const String& TargetDir);

// Makes a bare machine in TargetDir (created when missing; must be empty):
// ide.ini, HKCU.reg, the IDE's runtime packages rtl150, vcl150 and
// designide150 in its bin directory, the add-in installed as DemoAddinPath
// and listed in Known Packages, and empty folders for projects and for
// System32. A user adds their own packages and projects to it.
void MakeEmptyMachine(const String& AddinModule, const String& TargetDir);

// What a machine made from a user's registry export holds of theirs.
struct TExportedMachine {
  int KnownPackages = 0;             // values of its Known Packages key
  int Missing = 0;                   // of those, the ones whose file is not on the machine
  std::vector<String> OtherIDEKeys;  // keys of other IDE versions the export holds too
  // The user's Known Packages has the add-in switched off ("_" before its
  // description): the IDE does not load it at start-up. Its value's name then.
  String AddinSwitchedOff;
};

// Makes a bare machine as MakeEmptyMachine does, whose HKEY_CURRENT_USER is
// the user's regedit export ExportFile (a host path) of their IDE key, with
// the add-in installed beside their packages: where their Known Packages has
// it, when that is a path on a drive of the machine, else at DemoAddinPath.
// The export is read and judged before anything is written, and only the
// machine's own files are written: no name in the export is a host path.
// CodePage is the user's ANSI code page: a REGEDIT4 export is written in it,
// and the machine's ide.ini gets it (an unsupported one is refused).
TExportedMachine MakeMachineFromExport(const String& AddinModule, const String& ExportFile,
                                       const String& TargetDir, int CodePage = 1252);

// A new, empty directory under $TMPDIR (or /tmp) for a demo machine.
String MakeTemporaryDirectory();

// The session script of the demo.
String DemoScriptPath(const String& DemoDir);
