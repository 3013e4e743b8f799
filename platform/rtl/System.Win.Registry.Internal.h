#pragma once
// The hive as it is held, shared by the process-wide registry and the .reg
// reader, so that a loaded file and a restored snapshot obey the same rules.
// Keys and values stay in creation order (the order a .reg file lists them
// and the IDE meets them in); beside that order, each is found through a hash
// index on its upper-cased name, so that a look-up, a write and a delete cost
// the same in a key of ten values as in one of ten thousand.
#include <memory>
#include <unordered_map>
#include <vector>

#include "System.Win.Registry.h"

namespace Registry::Detail {

// "A\B" => {"A","B"}; "" => {}; false when a name is empty ("A\\B", "A\").
bool SplitPath(const String& Path, std::vector<String>& Names);

// One key's values. A deleted value leaves a gap that walks pass over; the
// gaps are closed once they outnumber the values, so a delete costs constant
// time (amortised) and the other values keep their order.
class TIndexedKey {
 public:
  TIndexedKey(const String& Path, const String& PathKey) : FPath(Path), FPathKey(PathKey) {}
  const String& Path() const { return FPath; }  // in the case first created
  const String& PathKey() const { return FPathKey; }
  const TValue* Find(const String& Name) const;
  // Overwrites a value of that name (keeping its place and name) or appends one.
  void Put(TValue Value);
  bool Remove(const String& Name);
  std::vector<TValue> Values() const;
  std::vector<String> ValueNames() const;

 private:
  struct TSlot {
    TValue Value;
    bool Live;
  };
  void Compact();
  String FPath;
  String FPathKey;
  std::vector<TSlot> FSlots;
  std::unordered_map<String, size_t> FIndex;  // upper-cased name => slot
};

// The keys. The root (path "") is always there and always first; every key's
// parent exists and comes before it.
class TIndexedHive {
 public:
  TIndexedHive();
  // A list of keys brought into hive form: root first, missing parents added,
  // keys and values given twice merged, the later data winning. Raises
  // ERegistryException for a path with an empty name.
  static TIndexedHive FromKeys(const std::vector<TKey>& Keys);
  TIndexedKey* FindKey(const String& Path);
  const TIndexedKey* FindKey(const String& Path) const;
  // The key at Path, created with its missing parents (a new name keeps the
  // case given, below its parent's stored path). Created, when given,
  // receives the paths of the keys made. The key stays where it is in memory
  // until it is removed.
  TIndexedKey& EnsureKey(const std::vector<String>& Names, std::vector<String>* Created = nullptr);
  // Removes the key at Path and every key below it; the root is never removed.
  void RemoveKeyTree(const String& Path);
  // The last names of the key's direct subkeys, in creation order.
  std::vector<String> SubkeyNames(const TIndexedKey& Key) const;
  std::vector<TKey> ToKeys() const;

 private:
  struct TEntry {
    std::unique_ptr<TIndexedKey> Key;  // null once removed
    std::vector<size_t> Children;      // entries, in creation order; some may be removed
  };
  size_t Add(size_t Parent, const String& Path);
  void Compact();
  std::vector<TEntry> FEntries;
  std::unordered_map<String, size_t> FIndex;  // upper-cased path => entry
  size_t FRemoved = 0;
};

}  // namespace Registry::Detail
