// The hive held in this process's memory, keys and values in creation order:
// Linux has no registry of its own, and the host keeps the hive on disk.
#include "System.Win.Registry.Store.h"

#include <utility>

namespace Registry::Store {

namespace {

using Detail::TIndexedHive;
using Detail::TIndexedKey;

// Answers registry calls from a single hive per process, a function-local static built on first
// use, so callers running during static initialization also find it ready. Lookups hand out copies
// of paths and values, not pointers into the hive, so results outlive a later Replace or Clear,
// which swap the whole content at once. Writing a value needs an existing key, so CreateKey comes
// before PutString.
TIndexedHive& Hive() {
  static TIndexedHive H;
  return H;
}

}  // namespace

std::optional<String> FindKey(const String& Path) {
  if (const TIndexedKey* Key = Hive().FindKey(Path)) return Key->Path();
  return std::nullopt;
}

std::optional<String> CreateKey(const std::vector<String>& Names, std::vector<String>& Created) {
  return Hive().EnsureKey(Names, &Created).Path();
}

std::optional<TValue> FindValue(const String& KeyPath, const String& Name) {
  const TIndexedKey* Key = Hive().FindKey(KeyPath);
  const TValue* Value = Key ? Key->Find(Name) : nullptr;
  if (!Value) return std::nullopt;
  return *Value;
}

bool HasValue(const String& KeyPath, const String& Name) {
  const TIndexedKey* Key = Hive().FindKey(KeyPath);
  return Key && Key->Find(Name);
}

// An unknown key gives false and is not created. StoredKeyPath is set on success alone, to the
// path the key itself holds.
bool PutString(const String& KeyPath, const String& Name, const String& Data,
               String& StoredKeyPath) {
  TIndexedKey* Key = Hive().FindKey(KeyPath);
  if (!Key) return false;
  Key->Put(TValue{Name, Data, true, ""});
  StoredKeyPath = Key->Path();
  return true;
}

// False covers both a missing key and a missing value; StoredKeyPath is then left as it was.
bool RemoveValue(const String& KeyPath, const String& Name, String& StoredKeyPath) {
  TIndexedKey* Key = Hive().FindKey(KeyPath);
  if (!Key || !Key->Remove(Name)) return false;
  StoredKeyPath = Key->Path();
  return true;
}

std::vector<String> ValueNames(const String& KeyPath) {
  if (const TIndexedKey* Key = Hive().FindKey(KeyPath)) return Key->ValueNames();
  return {};
}

std::vector<String> SubkeyNames(const String& KeyPath) {
  if (const TIndexedKey* Key = Hive().FindKey(KeyPath)) return Hive().SubkeyNames(*Key);
  return {};
}

std::vector<TKey> Snapshot() { return Hive().ToKeys(); }

void Replace(Detail::TIndexedHive&& New) { Hive() = std::move(New); }

void Clear() { Hive() = TIndexedHive(); }

}  // namespace Registry::Store
