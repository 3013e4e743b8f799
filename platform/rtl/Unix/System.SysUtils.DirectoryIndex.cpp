// The directory stamp and listing of the indexes on POSIX (the rule is in
// System.SysUtils.DirectoryIndex.h).
#include "System.SysUtils.DirectoryIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace FileLayer {

namespace {

int64_t Nanoseconds(const timespec& T) {
  return static_cast<int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec;
}

TDirectoryStamp StampOf(const struct stat& St) {
  TDirectoryStamp S;
  S.Device = static_cast<uint64_t>(St.st_dev);
  S.Inode = static_cast<uint64_t>(St.st_ino);
  S.Links = static_cast<uint64_t>(St.st_nlink);
  S.Size = static_cast<uint64_t>(St.st_size);
  S.ChangeTime = Nanoseconds(St.st_ctim);
  S.ModifyTime = Nanoseconds(St.st_mtim);
  return S;
}

// The kernel stamps a change with its coarse clock (one tick, a few ms) or a
// finer one, never earlier than the coarse clock read before it. A file
// system that keeps whole seconds (FAT keeps two) gives times with no
// nanoseconds; such a time is allowed two seconds.
int64_t Granule(const TDirectoryStamp& S) {
  if (S.ChangeTime % 1000000000 == 0) return 2000000000;
  timespec Resolution{};
  ::clock_getres(CLOCK_REALTIME_COARSE, &Resolution);
  const int64_t Tick = Nanoseconds(Resolution);
  return Tick > 1000000 ? Tick : 1000000;
}

// One inotify instance for the process, made when the first directory is
// watched; the directories watched are never unwatched (there are few).
class TWatches {
 public:
  ~TWatches() {
    if (FFd >= 0) ::close(FFd);
  }

  bool Watch(const String& HostDir) {
    if (FFd < 0 && !FFailed) {
      FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      FFailed = FFd < 0;
    }
    if (FFd < 0) return false;
    if (!WatchWithParents(HostDir)) return false;
    char Real[PATH_MAX];
    // A directory reached through a link moves with the parents of its target too.
    if (::realpath(HostDir.c_str(), Real) && HostDir != Real) return WatchWithParents(Real);
    return true;
  }

  std::vector<TDirectoryChange> Read() {
    std::vector<TDirectoryChange> Changes;
    if (FFd < 0) return Changes;
    alignas(inotify_event) char Buffer[16384];
    for (;;) {
      const ssize_t Got = ::read(FFd, Buffer, sizeof Buffer);
      if (Got <= 0) break;
      for (ssize_t At = 0; At < Got;) {
        const auto* E = reinterpret_cast<const inotify_event*>(Buffer + At);
        At += static_cast<ssize_t>(sizeof(inotify_event) + E->len);
        Translate(*E, Changes);
      }
    }
    return Changes;
  }

 private:
  static constexpr uint32_t Mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

  // Dir and each directory above it: an entry renamed or replaced on the way
  // leads the path somewhere else. From the top down, so that a change on the
  // way made while the watches are set is reported by the one above it.
  bool WatchWithParents(const String& Dir) {
    std::vector<String> Paths{Dir};
    while (Paths.back() != "/") {
      const String& Path = Paths.back();
      const size_t Slash = Path.rfind('/');
      if (Slash == String::npos) break;
      Paths.push_back(Slash == 0 ? String("/") : Path.substr(0, Slash));
    }
    for (auto It = Paths.rbegin(); It != Paths.rend(); ++It) {
      if (FWatched.count(*It)) continue;
      const int Wd = ::inotify_add_watch(FFd, It->c_str(), Mask);
      if (Wd < 0) return false;
      FWatched.insert(*It);
      FPaths[Wd].push_back(*It);
    }
    return true;
  }

  // The watches set through a path that may now lead elsewhere.
  void ForgetAtOrBelow(const String& Dir) {
    auto Below = [&](const String& Path) {
      return Path.compare(0, Dir.size(), Dir) == 0 &&
             (Path.size() == Dir.size() || Path[Dir.size()] == '/');
    };
    for (auto It = FPaths.begin(); It != FPaths.end();) {
      std::vector<String>& Paths = It->second;
      for (auto P = Paths.begin(); P != Paths.end();) {
        if (!Below(*P)) {
          ++P;
          continue;
        }
        FWatched.erase(*P);
        P = Paths.erase(P);
      }
      if (!Paths.empty()) {
        ++It;
        continue;
      }
      ::inotify_rm_watch(FFd, It->first);
      It = FPaths.erase(It);
    }
  }

  void Translate(const inotify_event& E, std::vector<TDirectoryChange>& Changes) {
    if (E.mask & IN_Q_OVERFLOW) {
      Changes.push_back({TDirectoryChange::Everything, "", ""});
      return;
    }
    auto It = FPaths.find(E.wd);
    if (It == FPaths.end()) return;
    const String Name = E.len ? String(E.name) : String();
    const std::vector<String> Dirs = It->second;
    for (const String& Dir : Dirs) {
      const String Entry = Dir == "/" ? "/" + Name : Dir + "/" + Name;
      if (E.mask & (IN_CREATE | IN_MOVED_TO)) {
        Changes.push_back({TDirectoryChange::Added, Dir, Name});
        ForgetAtOrBelow(Entry);
      }
      if (E.mask & (IN_DELETE | IN_MOVED_FROM)) {
        Changes.push_back({TDirectoryChange::Removed, Dir, Name});
        ForgetAtOrBelow(Entry);
      }
      // The directory itself went or moved; the system takes a watch away
      // when its directory is deleted. Watched afresh when an index needs it.
      if (E.mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        Changes.push_back({TDirectoryChange::Gone, Dir, ""});
        ForgetAtOrBelow(Dir);
      }
    }
  }

  int FFd = -1;
  bool FFailed = false;
  std::unordered_set<String> FWatched;
  std::unordered_map<int, std::vector<String>> FPaths;
};

TWatches& Watches() {
  static TWatches W;
  return W;
}

}  // namespace

bool WatchDirectory(const String& HostDir) { return Watches().Watch(HostDir); }

std::vector<TDirectoryChange> ReadDirectoryChanges() { return Watches().Read(); }

bool StampDirectory(const String& HostDir, TDirectoryStamp& Stamp) {
  struct stat St;
  if (::stat(HostDir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return false;
  Stamp = StampOf(St);
  return true;
}

bool ListDirectoryForIndex(const String& HostDir, std::vector<String>& Names,
                           TDirectoryStamp& Stamp, bool& Settled) {
  timespec Began{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &Began);
  DIR* D = ::opendir(HostDir.c_str());
  if (!D) return false;
  while (dirent* E = ::readdir(D)) {
    const char* Name = E->d_name;
    if (Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0))) continue;
    Names.emplace_back(Name);
  }
  // The stamp of the directory that was read, after the reading: a change
  // made before it is in the names or in the stamp, one made after it stamps
  // a time no earlier than Began.
  struct stat St;
  const bool Stamped = ::fstat(::dirfd(D), &St) == 0;
  ::closedir(D);
  if (!Stamped) return false;
  Stamp = StampOf(St);
  const int64_t Latest = Stamp.ChangeTime > Stamp.ModifyTime ? Stamp.ChangeTime : Stamp.ModifyTime;
  Settled = Latest + Granule(Stamp) < Nanoseconds(Began);
  return true;
}

}  // namespace FileLayer
