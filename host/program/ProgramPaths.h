#pragma once
// Where the program finds what it ships with: the add-in module the build put
// beside it, and the demo machine in ../share/velmoran-ide/demo.
#include <string>

using String = std::string;

// The directory holding the running program (host path, no trailing '/').
String ProgramDirectory();
// The add-in module beside the program: PROGRAM_DIR/libPackageVelmoran.so
// (PackageVelmoran.bpl in the Windows build).
String AddinModulePath();
// The demo files (machine/ and the session script); "" when none is found.
String DemoDirectory();
