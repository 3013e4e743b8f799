#pragma once
// A user's regedit export of their IDE key, read and judged before a machine
// is made from it: what the IDE of this machine and the add-in would do with
// its keys is said before anything is written.
//
// Accepted: every form regedit writes (REGEDIT4 in the ANSI code page, 5.00 in
// UTF-16 LE with or without its byte-order mark, UTF-8) holding the key
// IDEKey ("Software\Embarcadero\BDS\18.0") or keys below it; keys of other
// IDE versions beside it are kept and named. Refused, with what to do:
// damaged text and keys of other roots (the reader's message, with line), an
// export of another IDE version only, an export with no IDE key at all.
#include <vector>

#include "System.Win.Registry.h"

struct TRegistryExport {
  std::vector<Registry::TKey> Keys;  // the hive the export makes, as an import into an empty one
  // IDE keys of other versions it holds as well ("Software\Embarcadero\BDS\19.0").
  std::vector<String> OtherIDEKeys;
};

// Raises Exception naming FileName, what is wrong and what the user can do.
TRegistryExport ReadRegistryExport(const TBytes& Data, const String& FileName,
                                   const String& IDEKey);

// The string values of the export's Known Packages key (IDEKey\Known Packages), in order.
std::vector<Registry::TValue> ExportedKnownPackages(const TRegistryExport& Export,
                                                    const String& IDEKey);
