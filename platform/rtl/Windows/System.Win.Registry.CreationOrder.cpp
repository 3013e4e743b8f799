// The record is a hive of names without data: it keeps keys and values in
// creation order already, a value written again in its place, one made again
// after the others, and drops a key with everything below it.
#include "System.Win.Registry.CreationOrder.h"

#include <unordered_map>
#include <utility>

#include "System.SysUtils.Strings.h"

namespace Registry::Store {

namespace {

using Detail::TIndexedKey;

// Listed with the items Recorded names first, in its order, and the others
// after them as listed. Gone receives the recorded names not listed.
template <class T, class NameOf>
std::vector<T> Arrange(std::vector<T> Listed, const std::vector<String>& Recorded, NameOf Name,
                       std::vector<String>& Gone) {
  std::unordered_map<String, size_t> Where;
  Where.reserve(Listed.size());
  for (size_t I = 0; I < Listed.size(); ++I) Where.emplace(UpperCase(Name(Listed[I])), I);
  std::vector<bool> Taken(Listed.size());
  std::vector<T> Result;
  Result.reserve(Listed.size());
  for (const String& R : Recorded) {
    const auto It = Where.find(UpperCase(R));
    if (It == Where.end()) {
      Gone.push_back(R);
    } else if (!Taken[It->second]) {
      Taken[It->second] = true;
      Result.push_back(std::move(Listed[It->second]));
    }
  }
  for (size_t I = 0; I < Listed.size(); ++I) {
    if (!Taken[I]) Result.push_back(std::move(Listed[I]));
  }
  return Result;
}

const String& NameOfString(const String& S) { return S; }
const String& NameOfValue(const TValue& V) { return V.Name; }
const String& PathOfKey(const TKey& K) { return K.Path; }

String ChildPath(const String& Parent, const String& Name) {
  return Parent.empty() ? Name : Parent + "\\" + Name;
}

}  // namespace

void TCreationOrder::KeyMade(const String& Path) {
  std::vector<String> Names;
  if (!Detail::SplitPath(Path, Names)) return;
  FRecord.RemoveKeyTree(Path);
  FRecord.EnsureKey(Names);
}

void TCreationOrder::KeyGone(const String& Path) { FRecord.RemoveKeyTree(Path); }

void TCreationOrder::ValueWritten(const String& KeyPath, const String& Name) {
  TIndexedKey* Key = FRecord.FindKey(KeyPath);
  if (!Key) {
    // A key made from outside: from now on its values this process writes
    // come first, in the order written.
    std::vector<String> Names;
    if (!Detail::SplitPath(KeyPath, Names)) return;
    Key = &FRecord.EnsureKey(Names);
  }
  Key->Put(TValue{Name, "", true, ""});
}

void TCreationOrder::ValueRemoved(const String& KeyPath, const String& Name) {
  if (TIndexedKey* Key = FRecord.FindKey(KeyPath)) Key->Remove(Name);
}

void TCreationOrder::Reset(const std::vector<TKey>& Keys) {
  FRecord = Detail::TIndexedHive();
  std::vector<String> Names;
  for (const TKey& K : Keys) {
    if (!Detail::SplitPath(K.Path, Names)) continue;
    TIndexedKey& Key = FRecord.EnsureKey(Names);
    for (const TValue& V : K.Values) Key.Put(TValue{V.Name, "", true, ""});
  }
}

std::vector<String> TCreationOrder::ValueNames(const String& KeyPath, std::vector<String> Listed) {
  TIndexedKey* Key = FRecord.FindKey(KeyPath);
  if (!Key) return Listed;
  std::vector<String> Gone;
  Listed = Arrange(std::move(Listed), Key->ValueNames(), NameOfString, Gone);
  for (const String& Name : Gone) Key->Remove(Name);
  return Listed;
}

std::vector<String> TCreationOrder::SubkeyNames(const String& KeyPath, std::vector<String> Listed,
                                                std::vector<String>& Gone) {
  const TIndexedKey* Key = FRecord.FindKey(KeyPath);
  if (!Key) return Listed;
  std::vector<String> GoneNames;
  Listed = Arrange(std::move(Listed), FRecord.SubkeyNames(*Key), NameOfString, GoneNames);
  for (const String& Name : GoneNames) {
    Gone.push_back(ChildPath(Key->Path(), Name));
    FRecord.RemoveKeyTree(Gone.back());
  }
  return Listed;
}

std::vector<TKey> TCreationOrder::Hive(std::vector<TKey> Listed, std::vector<String>& Gone) {
  std::vector<String> Paths;
  for (const TKey& K : FRecord.ToKeys()) Paths.push_back(K.Path);
  // Every recorded key's parent is recorded before it, and every other key
  // comes after its parent in the system's listing: each key stays after its
  // parent.
  std::vector<TKey> Keys = Arrange(std::move(Listed), Paths, PathOfKey, Gone);
  std::vector<String> GoneValues;
  for (TKey& K : Keys) {
    TIndexedKey* Key = FRecord.FindKey(K.Path);
    if (!Key) continue;
    GoneValues.clear();
    K.Values = Arrange(std::move(K.Values), Key->ValueNames(), NameOfValue, GoneValues);
    for (const String& Name : GoneValues) Key->Remove(Name);
  }
  for (const String& Path : Gone) FRecord.RemoveKeyTree(Path);
  return Keys;
}

}  // namespace Registry::Store
