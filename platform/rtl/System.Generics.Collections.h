#pragma once
// A dictionary with exact (case-sensitive) string keys, the platform's default
// equality. Enumeration order is unspecified, as in the platform.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "System.SysUtils.Exceptions.h"

template <class TKey, class TValue>
class TDictionary {
 public:
  // A present key raises EListError("Duplicates not allowed") and changes nothing.
  void Add(const TKey& Key, const TValue& Value) {
    if (!FItems.emplace(Key, Value).second) throw EListError("Duplicates not allowed");
  }
  void AddOrSetValue(const TKey& Key, const TValue& Value) { FItems[Key] = Value; }
  bool TryGetValue(const TKey& Key, TValue& Value) const {
    auto It = FItems.find(Key);
    if (It == FItems.end()) return false;
    Value = It->second;
    return true;
  }
  bool ContainsKey(const TKey& Key) const { return FItems.count(Key) != 0; }
  // An absent key does nothing.
  void Remove(const TKey& Key) { FItems.erase(Key); }
  void Clear() { FItems.clear(); }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  std::vector<std::pair<TKey, TValue>> ToArray() const {
    return std::vector<std::pair<TKey, TValue>>(FItems.begin(), FItems.end());
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::unordered_map<TKey, TValue> FItems;
};
