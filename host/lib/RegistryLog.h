#pragma once
// ROOT/HKCU.reg.log: the changes made to HKEY_CURRENT_USER since HKCU.reg was
// last written whole. The IDE appends and syncs one record per change, so a
// change is on disk when the call that made it returns, at a cost that does
// not grow with the hive; start-up and quit fold the log into HKCU.reg and
// remove it.
//
// The file is UTF-8 text, one record a line, each ended by LF:
//
//   velmoran-ide registry log 1              the header, always the first line
//   K<TAB>KEY<TAB>CHECK                      KEY was created (its parent exists)
//   S<TAB>KEY<TAB>NAME<TAB>DATA<TAB>CHECK    string value NAME of KEY was written
//   D<TAB>KEY<TAB>NAME<TAB>CHECK             value NAME of KEY was deleted
//   F<TAB>SIZE<TAB>HASH<TAB>CHECK            HKCU.reg is about to be replaced by
//                                            SIZE bytes of FNV-1a 64 hash HASH
//                                            (hex), which hold every record above
//
// KEY is the path from HKEY_CURRENT_USER ("" for its root). In every field '\'
// is written "\\", TAB "\t", LF "\n", CR "\r" and NUL "\0". CHECK is the FNV-1a
// 32 hash of the line up to and including the TAB before it, as 8 hex digits.
// A line without its LF, with a wrong CHECK or of an unknown kind is torn (the
// process died while appending it): it and everything after it are ignored,
// so a half-written record never makes things worse than no record.
//
// Which records a start applies: those after the last F whose SIZE and HASH
// are HKCU.reg's (the fold that wrote it got that far before a crash), or all
// of them when no F matches. Applying them to HKCU.reg gives the hive the
// last session held after its last synced change. A value written keeps the
// place and name of an existing one, as the live registry does.
//   "S\tSoftware\\K\tdclA.bpl\tA\\x\t" + CHECK  =>  value dclA.bpl = "A\x" of Software\K
#include <vector>

#include "System.Win.Registry.h"

namespace RegistryLog {

struct TRecord {
  char Kind = 'S';  // 'K', 'S', 'D' or 'F'
  String Key;       // F: the size, in decimal
  String Name;      // F: the hash, in hex
  String Data;
  bool operator==(const TRecord&) const = default;
};

// The name beside HKCU.reg.
extern const char* const FileName;
String Header();  // the first line, LF included
String Encode(const TRecord& Record);

// The valid start of a log: the records before the first torn line, and the
// length in bytes they take up with the header (0 without a valid header).
struct TContents {
  std::vector<TRecord> Records;
  size_t ValidLength = 0;
};
TContents Parse(const TBytes& Log);

// The F record for a fold that writes File.
TRecord FoldMark(const TBytes& File);
// The change records a start applies to a HKCU.reg holding File (F records left out).
std::vector<TRecord> Pending(const std::vector<TRecord>& Records, const TBytes& File);
// Applies change records to a hive's keys in order, each in constant time.
void Apply(std::vector<Registry::TKey>& Keys, const std::vector<TRecord>& Records);

}  // namespace RegistryLog
