#pragma once
// The compiled resources in the forms Windows keeps them, for windres to place
// in a PE module: each icon's image set as an .ico file (32-bit images), the
// string table as RT_STRING blocks of 16 counted UTF-16 strings, everything
// else as the bytes the ELF build stores. The script written names one file a
// resource, so windres only packs and never reinterprets what was compiled.
//
//   PACKAGEVELMORAN ICON "PackageVelmoran.rc.1.ico"
//   4096 6 "PackageVelmoran.rc.2.bin"            (65520..65535, type RT_STRING)
//   1 16 "PackageVelmoran.rc.3.bin"              (RT_VERSION)
#include <cstdint>
#include <string>
#include <vector>

#include "RcScript.h"

namespace rc {

struct WindresFile {
  std::string Name;  // beside the script
  std::vector<uint8_t> Data;
};

struct WindresOutput {
  std::string Script;
  std::vector<WindresFile> Files;
};

// FileStem names the data files (STEM.N.ico, STEM.N.bin).
WindresOutput MakeWindresScript(const std::vector<Resource>& Resources,
                                const std::string& FileStem);

}  // namespace rc
