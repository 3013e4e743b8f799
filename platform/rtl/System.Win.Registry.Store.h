#pragma once
// Where the current user's hive is kept, one implementation a system: in this
// process's memory (Unix/), or in the system's own registry below a private key
// of this process (Windows/), so that TRegistry, its paths, its observer and
// its refusals are written once above either. Not for callers outside the
// platform.
//
// The registry calls these with its lock held. A path is from the hive's root
// ("" is the root itself) with no empty name in it; a key's path comes back as
// it is stored: each name in the case it was first created in. Names are
// compared as SameText compares them. A key's values and subkeys come in
// creation order in either store: in memory as they are held, in the system's
// registry from a record of the order kept beside it (the system's own order
// Windows documents as arbitrary, and Wine's is by name); a value written
// again keeps its place, one deleted and made again goes last.
#include <optional>
#include <vector>

#include "System.Win.Registry.Internal.h"
#include "System.Win.Registry.h"

namespace Registry::Store {

// The key's stored path; nullopt when there is none.
std::optional<String> FindKey(const String& Path);
// The key named by Names, made with its missing parents (a new name keeps the
// case given, below its parent's stored path); Created receives the paths of
// the keys made, parents first. nullopt when the system refuses a name.
std::optional<String> CreateKey(const std::vector<String>& Names, std::vector<String>& Created);

// nullopt when the key or the value is missing.
std::optional<TValue> FindValue(const String& KeyPath, const String& Name);
bool HasValue(const String& KeyPath, const String& Name);
// A string value made or overwritten (an existing one keeps its place and its
// name's case). False, with nothing written, when the key is gone (deleted
// while open) or the system refuses; else StoredKeyPath gets the key's path.
bool PutString(const String& KeyPath, const String& Name, const String& Data,
               String& StoredKeyPath);
// False when the key or the value is missing.
bool RemoveValue(const String& KeyPath, const String& Name, String& StoredKeyPath);
std::vector<String> ValueNames(const String& KeyPath);
// The last names of the key's direct subkeys.
std::vector<String> SubkeyNames(const String& KeyPath);

// The whole hive: the root first, every key after its parent.
std::vector<TKey> Snapshot();
// The hive replaced by one in hive form. Raises ERegistryException, before
// anything is changed, for a name or data the store cannot hold.
void Replace(Detail::TIndexedHive&& Hive);
// Nothing but the root left.
void Clear();

}  // namespace Registry::Store
