#pragma once
// What the pieces of the Windows stand-in share among themselves; not for callers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Winapi.Windows.h"

struct TResourceEntry {
  String Type;
  String Name;
  std::vector<uint8_t> Data;
};

// The resources of one module file, in the order they are stored.
struct TResourceTable {
  std::vector<TResourceEntry> Entries;
  const TResourceEntry* Find(const String& Type, const String& Name) const;
};

// The resource table of a module file on the host (a file without a resource
// section has an empty table); nullptr when the file cannot be read or is not
// a sound ELF file. Parsed files are kept by path, size and modification time.
std::shared_ptr<const TResourceTable> ReadModuleResources(const String& HostPath);
// The same for a module file named by a Windows path.
std::shared_ptr<const TResourceTable> ReadWindowsFileResources(const String& FileName);

// Parses the contents of a ".rsrc" section; false when it is malformed.
bool ParseResourceSection(const uint8_t* Data, size_t Size, TResourceTable& Table);
