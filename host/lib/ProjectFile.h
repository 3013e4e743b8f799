#pragma once
// A project as the IDE writes it (.dproj, or .cbproj for C++), MSBuild XML.
// Of its options the stand-in IDE keeps what changes the IDE itself: the
// design packages the project's Packages options exclude while it is active,
// which the IDE stores below <ProjectExtensions>, in the personality's section
// (and some versions in a <PropertyGroup>), as
//   <Excluded_Packages>
//     <Excluded_Packages Name="$(BDSBIN)\dcloffice2k240.bpl">Microsoft Office
//       2000 Sample Automation Server Wrapper Components</Excluded_Packages>
//   </Excluded_Packages>
// with names as the IDE's dialog wrote them: "$(BDSBIN)\...", "$(BDS)\...",
// "%BDSBIN%\..." or a full path. Each entry is taken wherever it sits, in file
// order, a name given twice (without regard to case) once.
//
// A file that holds no XML (empty, or hand-made) is a project with no such
// options. XML that is not well formed raises EIDECommandError with the place,
// as the IDE refuses to open it.
#include <vector>

#include "System.SysUtils.Strings.h"

struct TExcludedPackage {
  String FileName;  // as written
  String Description;
  bool operator==(const TExcludedPackage&) const = default;
};

struct TProjectFile {
  std::vector<TExcludedPackage> ExcludedPackages;
};

TProjectFile ReadProjectFile(const String& FileName);

// The file an excluded name stands for, as the IDE lists packages: $(NAME) and
// %NAME% expanded against the IDE's environment (an unset name stays as
// written), then made a full name.
//   "$(BDSBIN)\dclado240.bpl" => "C:\Program Files (x86)\...\bin\dclado240.bpl"
//   "%BDSBIN%\dclado240.bpl"  => the same
String ExcludedPackageFile(const String& Written);
