#pragma once
// A table of registrations (notifiers, About-box entries) under integer
// indexes. An index is never reused while the IDE runs, so a stale index a
// module keeps can never remove somebody else's registration. Each entry
// remembers the module that made it, to call it with that module's code marked
// as running and to find what a module left behind when it goes.
#include <algorithm>
#include <vector>

struct TLoadedPackage;

template <class T>
class TRegistrationTable {
 public:
  struct TEntry {
    int Index = 0;
    T Item;
    TLoadedPackage* Module = nullptr;
  };

  void Reset(int FirstIndex) {
    FEntries.clear();
    FFirst = FirstIndex;
    FNext = FirstIndex;
  }
  int Add(T Item, TLoadedPackage* Module) {
    int Index = FNext++;
    FEntries.push_back({Index, std::move(Item), Module});
    return Index;
  }
  TEntry* Find(int Index) {
    for (TEntry& E : FEntries)
      if (E.Index == Index) return &E;
    return nullptr;
  }
  // Takes the entry out; false for an index that is not registered.
  bool Take(int Index, TEntry& Out) {
    auto It = std::find_if(FEntries.begin(), FEntries.end(),
                           [Index](const TEntry& E) { return E.Index == Index; });
    if (It == FEntries.end()) return false;
    Out = std::move(*It);
    FEntries.erase(It);
    return true;
  }
  // True for an index this table gave out and has taken back since: a second
  // removal under it finds nothing to do, as the first one did the work.
  bool WasRemoved(int Index) const { return Index >= FFirst && Index < FNext && !Contains(Index); }
  // Snapshot of the indexes, so that a dispatch survives removals made by the
  // very entries it calls.
  std::vector<int> Indexes() const {
    std::vector<int> Result;
    for (const TEntry& E : FEntries) Result.push_back(E.Index);
    return Result;
  }
  std::vector<TEntry> TakeAll() {
    std::vector<TEntry> Result;
    Result.swap(FEntries);
    return Result;
  }
  std::vector<TEntry> TakeModule(TLoadedPackage* Module) {
    std::vector<TEntry> Result;
    for (auto It = FEntries.begin(); It != FEntries.end();) {
      if (It->Module == Module) {
        Result.push_back(std::move(*It));
        It = FEntries.erase(It);
      } else {
        ++It;
      }
    }
    return Result;
  }
  void ForgetModule(TLoadedPackage* Module) {
    for (TEntry& E : FEntries)
      if (E.Module == Module) E.Module = nullptr;
  }
  const std::vector<TEntry>& Entries() const { return FEntries; }

 private:
  bool Contains(int Index) const {
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [Index](const TEntry& E) { return E.Index == Index; });
  }

  std::vector<TEntry> FEntries;
  int FFirst = 0;
  int FNext = 0;
};
