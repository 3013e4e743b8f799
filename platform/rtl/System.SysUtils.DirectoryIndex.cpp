// The indexes of directory names, written once for both systems; the stamp
// and the listing are each system's (Unix/, Windows/).
#include "System.SysUtils.DirectoryIndex.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "System.SysUtils.Files.Internal.h"
#include "System.SysUtils.Strings.h"

namespace FileLayer {

namespace {

struct TIndex {
  bool Watched = false;  // reports keep it true; else the stamp is asked
  TDirectoryStamp Stamp;
  bool Settled = false;
  // The layer's own changes whose reports have not been read yet.
  std::vector<TDirectoryChange> Expected;
  // Upper case => the name as stored; the first in byte order among names
  // equal without regard to case, so the choice does not depend on the
  // listing; and how many names share that upper case.
  struct TName {
    String Stored;
    int Count = 0;
  };
  std::unordered_map<String, TName> Names;
};

// A machine has few directories that are searched; far more than it has means
// something walks a whole tree, and the indexes start again rather than grow.
constexpr size_t MostDirectories = 4096;

std::mutex& IndexLock() {
  static std::mutex Lock;
  return Lock;
}

std::unordered_map<String, TIndex>& Indexes() {
  static std::unordered_map<String, TIndex> Map;
  return Map;
}

std::atomic<bool>& ReportsUsed() {
  static std::atomic<bool> Used{true};
  return Used;
}

std::atomic<uint64_t>& Listings() {
  static std::atomic<uint64_t> Count{0};
  return Count;
}

void Enter(TIndex& Index, const String& Name) {
  TIndex::TName& Entry = Index.Names[UpperCase(Name)];
  if (Entry.Count++ == 0 || Name < Entry.Stored) Entry.Stored = Name;
}

bool IsAtOrBelow(const String& Path, const String& Dir) {
  return Path.size() >= Dir.size() && Path.compare(0, Dir.size(), Dir) == 0 &&
         (Path.size() == Dir.size() || Path[Dir.size()] == '/' || Path[Dir.size()] == '\\' ||
          Dir.back() == '/' || Dir.back() == '\\');
}

void DropAtOrBelow(const String& Dir) {
  auto& Map = Indexes();
  for (auto It = Map.begin(); It != Map.end();)
    It = IsAtOrBelow(It->first, Dir) ? Map.erase(It) : std::next(It);
}

bool ExpectedChange(TIndex& Index, const TDirectoryChange& Change) {
  for (auto It = Index.Expected.begin(); It != Index.Expected.end(); ++It)
    if (It->Kind == Change.Kind && It->Name == Change.Name) {
      Index.Expected.erase(It);
      return true;
    }
  return false;
}

// Reads what the watched directories report and drops what it concerns. An
// entry's change concerns its directory's index (unless the layer made it
// and has entered it already) and every index below the entry, which may
// now be another directory or none.
void ApplyReportedChanges() {
  std::vector<TDirectoryChange> Changes = ReadDirectoryChanges();
  if (Changes.empty()) return;
  auto& Map = Indexes();
  for (const TDirectoryChange& Change : Changes) {
    if (Change.Kind == TDirectoryChange::Everything) {
      Map.clear();
      return;
    }
    if (Change.Kind == TDirectoryChange::Gone) {
      DropAtOrBelow(Change.Dir);
      continue;
    }
    auto It = Map.find(Change.Dir);
    if (It != Map.end() && !ExpectedChange(It->second, Change)) Map.erase(It);
    DropAtOrBelow(Change.Dir == "/" ? "/" + Change.Name : Change.Dir + "/" + Change.Name);
  }
  // A report is queued before the call making the change returns, so what
  // is still expected now was read by another thread first (and dropped the
  // index then): expecting it longer could hide somebody else's change.
  for (auto& [Dir, Index] : Map) Index.Expected.clear();
}

// An index that answers for HostDir as it stands now; nullptr when HostDir is
// no directory.
TIndex* CurrentIndex(const String& HostDir, bool ReadReports = true) {
  auto& Map = Indexes();
  if (ReadReports) ApplyReportedChanges();
  auto It = Map.find(HostDir);
  if (It != Map.end() && It->second.Watched) return &It->second;
  // A directory that is not there is asked again at each use, never listed.
  TDirectoryStamp Now;
  if (!StampDirectory(HostDir, Now)) {
    if (It != Map.end()) Map.erase(It);
    return nullptr;
  }
  if (It != Map.end() && It->second.Settled && It->second.Stamp == Now) return &It->second;
  std::vector<String> Names;
  TIndex Fresh;
  // Watched from before the listing: a change while it is read is reported.
  Fresh.Watched = ReportsUsed() && WatchDirectory(HostDir);
  ++Listings();
  if (!ListDirectoryForIndex(HostDir, Names, Fresh.Stamp, Fresh.Settled)) {
    Map.erase(HostDir);
    return nullptr;
  }
  Fresh.Names.reserve(Names.size());
  for (const String& Name : Names) Enter(Fresh, Name);
  if (It == Map.end() && Map.size() >= MostDirectories) Map.clear();
  TIndex& Kept = Map[HostDir];
  Kept = std::move(Fresh);
  return &Kept;
}

// After a change of the layer's own: the name is entered or taken out. A
// watched index expects the report of it; an index kept by its stamp takes
// the directory's new stamp and is unsettled, as anything else changing the
// directory in the same granule would leave that stamp.
template <class TChange>
void NoteChange(const String& HostDir, const String& Name, TDirectoryChange::TKind Kind,
                TChange Change) {
  std::lock_guard<std::mutex> Guard(IndexLock());
  auto It = Indexes().find(HostDir);
  if (It == Indexes().end()) return;
  TIndex& Index = It->second;
  if (Index.Watched) {
    Index.Expected.push_back({Kind, HostDir, Name});
  } else if (!StampDirectory(HostDir, Index.Stamp)) {
    Indexes().erase(It);
    return;
  } else {
    Index.Settled = false;
  }
  Change(Index);
}

}  // namespace

std::optional<String> IndexedEntry(const String& HostDir, const String& Name, bool* DirFound) {
  std::lock_guard<std::mutex> Guard(IndexLock());
  const TIndex* Index = CurrentIndex(HostDir);
  if (DirFound) *DirFound = Index != nullptr;
  if (!Index) return std::nullopt;
  auto It = Index->Names.find(UpperCase(Name));
  if (It == Index->Names.end()) return std::nullopt;
  return It->second.Stored;
}

TIndexLookups::TIndexLookups() {
  IndexLock().lock();
  ApplyReportedChanges();
}

TIndexLookups::~TIndexLookups() { IndexLock().unlock(); }

std::optional<String> TIndexLookups::Walk(const String& Root,
                                          const std::vector<String>& Components) {
  String Path = Root;
  for (const String& Component : Components) {
    const TIndex* Index = CurrentIndex(Path, false);
    if (!Index) return std::nullopt;
    auto It = Index->Names.find(UpperCase(Component));
    if (It == Index->Names.end()) return std::nullopt;
    Path = JoinHost(Path, It->second.Stored);
  }
  return Path;
}

void NoteEntryAdded(const String& HostDir, const String& Name) {
  NoteChange(HostDir, Name, TDirectoryChange::Added, [&](TIndex& Index) { Enter(Index, Name); });
}

void NoteEntryRemoved(const String& HostDir, const String& Name) {
  NoteChange(HostDir, Name, TDirectoryChange::Removed, [&](TIndex& Index) {
    auto It = Index.Names.find(UpperCase(Name));
    if (It == Index.Names.end()) return;
    if (It->second.Count == 1 && It->second.Stored == Name) {
      Index.Names.erase(It);
      return;
    }
    // Names of another letter case stay; which comes first only a listing
    // knows, so the index is not trusted again before one.
    Index.Watched = false;
    Index.Settled = false;
  });
}

uint64_t DirectoryListings() { return Listings().load(); }

void UseDirectoryReports(bool Use) {
  std::lock_guard<std::mutex> Guard(IndexLock());
  ReportsUsed() = Use;
  Indexes().clear();
}

}  // namespace FileLayer
