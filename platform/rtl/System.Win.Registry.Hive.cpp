// The hive in memory: the Linux build's store of the current user's hive, and
// the form a .reg file and a restored list of keys are brought into.
#include <utility>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.Internal.h"

namespace Registry::Detail {

namespace {

// The platform's one case mapping: two names share an index key exactly when
// SameText takes them as equal.
String IndexKey(const String& Name) { return UpperCase(Name); }

// Gaps are closed once they outnumber what is left, and never for a handful.
bool WorthCompacting(size_t Gaps, size_t Live) { return Gaps > 16 && Gaps > Live; }

}  // namespace

bool SplitPath(const String& Path, std::vector<String>& Names) {
  Names.clear();
  if (Path.empty()) return true;
  Names = SplitString(Path, '\\');
  for (const String& Name : Names) {
    if (Name.empty()) return false;
  }
  return true;
}

const TValue* TIndexedKey::Find(const String& Name) const {
  const auto It = FIndex.find(IndexKey(Name));
  return It == FIndex.end() ? nullptr : &FSlots[It->second].Value;
}

void TIndexedKey::Put(TValue Value) {
  const auto [It, Added] = FIndex.try_emplace(IndexKey(Value.Name), FSlots.size());
  if (Added) {
    try {
      FSlots.push_back(TSlot{std::move(Value), true});
    } catch (...) {
      FIndex.erase(It);  // no index entry without its value
      throw;
    }
    return;
  }
  TValue& Existing = FSlots[It->second].Value;
  Value.Name = std::move(Existing.Name);
  Existing = std::move(Value);
}

bool TIndexedKey::Remove(const String& Name) {
  const auto It = FIndex.find(IndexKey(Name));
  if (It == FIndex.end()) return false;
  TSlot& Slot = FSlots[It->second];
  Slot.Live = false;
  Slot.Value = TValue{};
  FIndex.erase(It);
  // Gaps at the end go at once; only those between values wait for Compact.
  while (!FSlots.empty() && !FSlots.back().Live) FSlots.pop_back();
  if (WorthCompacting(FSlots.size() - FIndex.size(), FIndex.size())) Compact();
  return true;
}

void TIndexedKey::Compact() {
  std::vector<size_t> NewSlot(FSlots.size());
  std::vector<TSlot> Kept;
  Kept.reserve(FIndex.size());
  for (size_t I = 0; I < FSlots.size(); ++I) {
    if (!FSlots[I].Live) continue;
    NewSlot[I] = Kept.size();
    Kept.push_back(std::move(FSlots[I]));
  }
  for (auto& Entry : FIndex) Entry.second = NewSlot[Entry.second];
  FSlots = std::move(Kept);
}

std::vector<TValue> TIndexedKey::Values() const {
  std::vector<TValue> Result;
  Result.reserve(FIndex.size());
  for (const TSlot& S : FSlots) {
    if (S.Live) Result.push_back(S.Value);
  }
  return Result;
}

std::vector<String> TIndexedKey::ValueNames() const {
  std::vector<String> Result;
  Result.reserve(FIndex.size());
  for (const TSlot& S : FSlots) {
    if (S.Live) Result.push_back(S.Value.Name);
  }
  return Result;
}

TIndexedHive::TIndexedHive() {
  FEntries.push_back(TEntry{std::make_unique<TIndexedKey>("", ""), {}});
  FIndex.emplace("", 0);
}

TIndexedHive TIndexedHive::FromKeys(const std::vector<TKey>& Keys) {
  TIndexedHive Hive;
  std::vector<String> Names;
  for (const TKey& K : Keys) {
    if (!SplitPath(K.Path, Names)) {
      throw ERegistryException("Invalid key name '" + K.Path + "'");
    }
    TIndexedKey& Target = Hive.EnsureKey(Names);
    for (const TValue& V : K.Values) Target.Put(V);
  }
  return Hive;
}

const TIndexedKey* TIndexedHive::FindKey(const String& Path) const {
  const auto It = FIndex.find(IndexKey(Path));
  return It == FIndex.end() ? nullptr : FEntries[It->second].Key.get();
}

TIndexedKey* TIndexedHive::FindKey(const String& Path) {
  return const_cast<TIndexedKey*>(std::as_const(*this).FindKey(Path));
}

size_t TIndexedHive::Add(size_t Parent, const String& Path) {
  const size_t Entry = FEntries.size();
  const String Key = IndexKey(Path);
  FEntries.push_back(TEntry{std::make_unique<TIndexedKey>(Path, Key), {}});
  FEntries[Parent].Children.push_back(Entry);
  FIndex.emplace(Key, Entry);
  return Entry;
}

TIndexedKey& TIndexedHive::EnsureKey(const std::vector<String>& Names,
                                     std::vector<String>* Created) {
  // The deepest key of the path that exists already, looked for from the
  // full path up: every key's parents exist, so everything above it does too,
  // and the key itself mostly exists already.
  std::vector<String> Prefixes;
  Prefixes.reserve(Names.size());
  for (const String& Name : Names)
    Prefixes.push_back(Prefixes.empty() ? Name : Prefixes.back() + "\\" + Name);
  size_t Depth = Names.size();
  size_t Entry = 0;
  for (; Depth > 0; --Depth) {
    const auto It = FIndex.find(IndexKey(Prefixes[Depth - 1]));
    if (It != FIndex.end()) {
      Entry = It->second;
      break;
    }
  }
  for (size_t D = Depth; D < Names.size(); ++D) {
    // The parent's stored case, then the new name as given.
    const String& Parent = FEntries[Entry].Key->Path();
    const String Path = Parent.empty() ? Names[D] : Parent + "\\" + Names[D];
    Entry = Add(Entry, Path);
    if (Created) Created->push_back(Path);
  }
  return *FEntries[Entry].Key;
}

void TIndexedHive::RemoveKeyTree(const String& Path) {
  const auto It = FIndex.find(IndexKey(Path));
  if (It == FIndex.end() || It->second == 0) return;
  std::vector<size_t> Doomed{It->second};
  while (!Doomed.empty()) {
    TEntry& E = FEntries[Doomed.back()];
    Doomed.pop_back();
    if (!E.Key) continue;
    FIndex.erase(E.Key->PathKey());
    E.Key.reset();
    ++FRemoved;
    Doomed.insert(Doomed.end(), E.Children.begin(), E.Children.end());
    E.Children.clear();
  }
  // The parent still lists the removed key; walks pass over it until then.
  if (WorthCompacting(FRemoved, FIndex.size())) Compact();
}

void TIndexedHive::Compact() {
  constexpr size_t Removed = static_cast<size_t>(-1);
  std::vector<size_t> NewEntry(FEntries.size(), Removed);
  std::vector<TEntry> Kept;
  Kept.reserve(FIndex.size());
  for (size_t I = 0; I < FEntries.size(); ++I) {
    if (!FEntries[I].Key) continue;
    NewEntry[I] = Kept.size();
    Kept.push_back(std::move(FEntries[I]));
  }
  for (TEntry& E : Kept) {
    for (size_t& C : E.Children) C = NewEntry[C];
    std::erase(E.Children, Removed);
  }
  for (auto& Entry : FIndex) Entry.second = NewEntry[Entry.second];
  FEntries = std::move(Kept);
  FRemoved = 0;
}

std::vector<String> TIndexedHive::SubkeyNames(const TIndexedKey& Key) const {
  std::vector<String> Names;
  const auto It = FIndex.find(Key.PathKey());
  if (It == FIndex.end()) return Names;
  const size_t Skip = Key.Path().empty() ? 0 : Key.Path().size() + 1;
  for (size_t C : FEntries[It->second].Children) {
    if (const TIndexedKey* Child = FEntries[C].Key.get())
      Names.push_back(Child->Path().substr(Skip));
  }
  return Names;
}

std::vector<TKey> TIndexedHive::ToKeys() const {
  std::vector<TKey> Keys;
  Keys.reserve(FIndex.size());
  for (const TEntry& E : FEntries) {
    if (E.Key) Keys.push_back(TKey{E.Key->Path(), E.Key->Values()});
  }
  return Keys;
}

}  // namespace Registry::Detail
