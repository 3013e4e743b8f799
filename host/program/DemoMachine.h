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

// A new, empty directory under $TMPDIR (or /tmp) for a demo machine.
String MakeTemporaryDirectory();

// The session script of the demo.
String DemoScriptPath(const String& DemoDir);
