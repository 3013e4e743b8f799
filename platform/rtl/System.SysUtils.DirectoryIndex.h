#pragma once
// The file layer's index of the names in each host directory it has searched,
// so that a name missing as given costs a hash look-up instead of a listing of
// the whole directory. Not for callers outside the platform.
//
// An index is built once, by one listing, keyed by the upper case of each name
// (the one case table), and kept true three ways:
//   - the layer's own creates, renames and deletes enter or take out the name;
//   - where the system reports changes (inotify on Linux), the directory and
//     every directory above it are watched from before the listing, and each
//     look-up first reads what changed (one call for all indexes): an entry
//     created, deleted or moved in a watched directory drops the indexes it
//     may concern (that directory's, and those below the entry), so a change
//     made by anything else is seen. The kernel queues the report inside the
//     call that makes the change, before that call returns, so no change
//     finished before a look-up can be missed; an overflowing queue drops
//     every index. A report of the layer's own change is expected and keeps
//     the index.
//   - elsewhere (no watch left, a system without reports, Windows) each
//     look-up asks for the directory's stamp and lists again when it differs
//     from the stamp the index was taken with. The stamp on POSIX is device,
//     inode, link count, size, and the change and modification times in
//     nanoseconds; the change time is set by the kernel's own clock at every
//     change of the entries (a program may set the modification time back,
//     never the change time). A modification time alone can miss a change
//     within one clock tick, so an index whose directory changed within a
//     granule of the moment the listing began (a clock tick; two seconds on
//     a file system that keeps whole seconds) is unsettled: it answers
//     nothing and is listed again at its next use. On Windows the stamp is
//     the directory's attributes and last-write time with the same rule; a
//     program that sets a directory's last-write time back (SetFileTime)
//     hides its change there.
// What neither sees: a change on a network file system made by another
// machine (no report; a stamp of the server's clock), or a clock set back by
// more than a granule between a listing and a change; such a change is seen
// at the directory's next change.
//
//   IndexedEntry("/r/drive_c/Bpl", "DCLX.BPL") => "dclX.bpl"   (one stat)
#include <cstdint>
#include <optional>
#include <vector>

#include "System.SysUtils.Files.h"

namespace FileLayer {

// What the system says of a directory that changes whenever its entries do.
struct TDirectoryStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  uint64_t Links = 0;
  uint64_t Size = 0;
  int64_t ChangeTime = 0;  // nanoseconds, each system's own epoch
  int64_t ModifyTime = 0;
  bool operator==(const TDirectoryStamp& O) const {
    return Device == O.Device && Inode == O.Inode && Links == O.Links && Size == O.Size &&
           ChangeTime == O.ChangeTime && ModifyTime == O.ModifyTime;
  }
  bool operator!=(const TDirectoryStamp& O) const { return !(*this == O); }
};

// What a watched directory reports. Added and Removed name an entry of Dir
// (created or moved in; deleted or moved out); Gone says Dir itself went or
// moved; Everything that reports were lost and every index may be wrong.
struct TDirectoryChange {
  enum TKind { Added, Removed, Gone, Everything } Kind = Everything;
  String Dir;
  String Name;
};

// The system's half. False when HostDir is no directory.
bool StampDirectory(const String& HostDir, TDirectoryStamp& Stamp);
// Starts watching HostDir and the directories above it (also those its real
// path leads through); false when the system cannot (then stamps are asked).
bool WatchDirectory(const String& HostDir);
// Every change reported since the last call, in order; nothing where no
// directory is watched.
std::vector<TDirectoryChange> ReadDirectoryChanges();
// Every entry of HostDir but "." and "..", the stamp it was read under, and
// whether that stamp is settled (the rule above).
bool ListDirectoryForIndex(const String& HostDir, std::vector<String>& Names,
                           TDirectoryStamp& Stamp, bool& Settled);

// The name an entry equal to Name without regard to case has in HostDir (the
// first in byte order when several are), nullopt when there is none or HostDir
// is no directory (DirFound, when given, says which).
std::optional<String> IndexedEntry(const String& HostDir, const String& Name,
                                   bool* DirFound = nullptr);
// Look-ups made under one lock after one reading of the reports, for a
// search through many directories.
class TIndexLookups {
 public:
  TIndexLookups();
  ~TIndexLookups();
  TIndexLookups(const TIndexLookups&) = delete;
  TIndexLookups& operator=(const TIndexLookups&) = delete;
  // The host path Root and Components lead to, each component as stored,
  // from the indexes of Root and each directory below it; nullopt when one
  // is missing.
  std::optional<String> Walk(const String& Root, const std::vector<String>& Components);
};

// The layer's own changes, after the system has made them.
void NoteEntryAdded(const String& HostDir, const String& Name);
void NoteEntryRemoved(const String& HostDir, const String& Name);

// Test hooks: how many listings the indexes have made; whether new indexes
// are kept by the system's reports where it has them (true) or by stamps
// only. Turning reports off drops every index.
uint64_t DirectoryListings();
void UseDirectoryReports(bool Use);

}  // namespace FileLayer
