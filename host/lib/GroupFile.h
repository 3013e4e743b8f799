#pragma once
// A project group as the IDE writes it (.groupproj, MSBuild XML):
//   <Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
//     <PropertyGroup><ProjectGuid>{...}</ProjectGuid></PropertyGroup>
//     <ItemGroup>
//       <Projects Include="..\Lib\Lib.dproj"><Dependencies/></Projects>
//       <Projects Include="App\App.cbproj">
//         <Dependencies>..\Lib\Lib.dproj</Dependencies>
//       </Projects>
//     </ItemGroup>
//     <ProjectExtensions>...</ProjectExtensions>
//     <Target Name="Build"><CallTarget Targets="Lib;App"/></Target>
//   </Project>
// Its projects are the Include names of the <Projects> items in document order
// (an Include may list several, ';' between them, as MSBuild allows), each
// relative to the group's folder unless absolute. <Dependencies> set the build
// order, not who belongs, and <MSBuild Projects="..."> in a target builds a
// project without making it a member. The older text, one path a line (blank
// lines and ';' or '#' lines skipped), is read too.
//
// A group opens with what it can: a member that is missing, no project file
// (.dproj or .cbproj), the group itself or a second mention is left out with a
// note that says so, and the others open. Refused whole, with EIDECommandError
// naming the place: a file that cannot be read, XML that is not well formed,
// another root than <Project>, a line of the old text that is no file name.
#include <vector>

#include "System.SysUtils.Strings.h"

struct TGroupFile {
  std::vector<String> Projects;  // full file names, in group order
  // What the IDE says while it opens the group, one line each:
  //   "C:\Work\All.groupproj(7): C:\Work\Gone\Gone.dproj does not exist; the
  //    group opens without it."
  //   "C:\Work\All.groupproj lists no projects; it opens empty."
  std::vector<String> Notes;
};

TGroupFile ReadGroupFile(const String& GroupFileName);
