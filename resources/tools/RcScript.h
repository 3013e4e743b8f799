#pragma once
// A resource script and what it compiles to. Statements:
//
//   STRINGTABLE BEGIN 65520 "text" ... END       entries of type STRING, named
//                                                by the decimal identifier
//   NAME ICON "file.icon"                        GROUP_ICON: the images an image
//                                                source renders (ImageSource.h)
//   NAME TYPE IMAGES "file.icon"                 the same image set under TYPE
//   NAME TYPE "file"                             the file's bytes as they are
//   NAME TYPE BEGIN "line" ... END               text, each string one line
//                                                ended by CR LF
//   1 VERSIONINFO FILEVERSION a,b,c,d PRODUCTVERSION a,b,c,d
//       [FILEFLAGSMASK n] [FILEFLAGS n] [FILEOS n] [FILETYPE n] [FILESUBTYPE n]
//   BEGIN
//     BLOCK "StringFileInfo" BEGIN BLOCK "040904E4" BEGIN
//       VALUE "ProductVersion", "1.0.5.0" ... END END
//     BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x409, 1252 END
//   END
//
// Adjacent strings join ("Package " "Velmoran"), except in a text body. Names and types are stored
// upper-cased. A file named by a relative path is looked for beside the script,
// then in each include directory in order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

struct Resource {
  std::string Type;
  std::string Name;
  std::vector<uint8_t> Data;
};

struct CompileOptions {
  std::vector<std::string> IncludeDirs;
  std::map<std::string, std::string> Defines;
};

struct CompiledScript {
  std::vector<Resource> Resources;
  std::vector<std::string> Inputs;  // the script and every file it read
};

// Raises ScriptError naming the file and line of the first fault.
CompiledScript CompileScript(const std::string& ScriptPath, const CompileOptions& Options);

// Reads a whole file; raises ScriptError (with Context) when it cannot.
std::string ReadFileText(const std::string& Path, const std::string& Context);

}  // namespace rc
