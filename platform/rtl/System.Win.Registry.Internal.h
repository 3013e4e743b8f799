#pragma once
// Operations on a hive held as a flat list of keys, shared by the process-wide
// registry and the .reg reader, so that a loaded file and a restored snapshot
// obey the same rules.
#include <vector>

#include "System.Win.Registry.h"

namespace Registry::Detail {

// "A\B" => {"A","B"}; "" => {}; false when a name is empty ("A\\B", "A\").
bool SplitPath(const String& Path, std::vector<String>& Names);
TKey* FindKey(std::vector<TKey>& Keys, const String& Path);
const TKey* FindKey(const std::vector<TKey>& Keys, const String& Path);
// The key at Path, created with its missing parents (appended, so parents stay
// before children; a new name keeps the case given). Created, when given,
// receives the paths of the keys made.
TKey& EnsureKey(std::vector<TKey>& Keys, const std::vector<String>& Names,
                std::vector<String>* Created = nullptr);
TValue* FindValue(TKey& Key, const String& Name);
// Overwrites a value of that name (keeping its place and name) or appends one.
void PutValue(TKey& Key, const TValue& Value);
bool RemoveValue(TKey& Key, const String& Name);
// Removes the key at Path and every key below it; the root is never removed.
void RemoveKeyTree(std::vector<TKey>& Keys, const String& Path);
// A list of keys brought into hive form: root first, parents present, keys and
// values given twice merged.
std::vector<TKey> Normalized(const std::vector<TKey>& Keys);

}  // namespace Registry::Detail
