#pragma once
// HKEY_CURRENT_USER on disk, in ROOT/HKCU.reg and its change log beside it
// (format in RegistryLog.h).
//
// Lifecycle, one per started IDE:
//   Load      HKCU.reg read, the log of an earlier session applied, the hive
//             restored from both; the log folded into HKCU.reg and removed
//   Record    each change made through TRegistry appended to the log as
//             it is made
//   Commit    at the end of each IDE command or notification: what it
//             appended synced, one sync for all its changes
//   Close     at quit: the log folded into HKCU.reg and removed
// A session killed at any point thus leaves every change it made on disk (the
// system keeps what was written when its process dies); a power cut leaves
// every command that returned whole, and of the one under way a prefix of
// its changes, as the log reads back only up to its first torn or bad
// record. HKCU.reg stays in the format regedit exports. When nothing changed,
// HKCU.reg is never rewritten, so a user's own file stays as they wrote it.
//
// A read-only HKCU.reg is never replaced, nor is the log written beside it:
// changes stay in memory. A save that fails is said once, with the system's
// reason, until a save succeeds again; while changes are missing from the
// disk, each change tries to write HKCU.reg whole.
#include <functional>

#include "DurableFile.h"
#include "System.Win.Registry.h"

class TRegistryStore {
 public:
  using TConsole = std::function<void(const String&)>;

  // Raises (naming the file) when HKCU.reg cannot be read or parsed.
  void Load(const String& RootDir, TConsole Console);
  void Record(Registry::TChange Change, const String& KeyPath, const String& Name,
              const String& Data);
  // Syncs what Record appended since the last Commit; a failure is said as a
  // failed save is, and the hive is written whole instead. Never raises.
  void Commit();
  void Close();
  // Whether a Close of this store left HKCU.reg without the hive's changes.
  bool LeftUnsaved() const { return FLeftUnsaved; }

 private:
  void Fold();
  void WriteWhole();
  void Failed(const String& Reason, const String& Consequence);
  void Saved();

  String FFile;  // ROOT/HKCU.reg
  String FLog;   // ROOT/HKCU.reg.log
  TConsole FConsole;
  DurableFile::TAppendFile FAppender;
  size_t FLogLength = 0;   // valid bytes of the log on disk; 0: none
  bool FUnsynced = false;  // appended since the last sync
  bool FLogUsable = true;  // false after a failed append, until a whole write
  bool FUnsaved = false;   // the hive holds changes that neither file has
  bool FFailing = false;   // a failure was said and no save has worked since
  bool FLeftUnsaved = false;
};

// The hive as the next start will see it: HKCU.reg with the change log of a
// running or killed session applied. For tests and tools; the IDE is not asked.
std::vector<Registry::TKey> ReadSavedRegistry(const String& RootDir);
