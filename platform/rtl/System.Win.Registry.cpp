// TRegistry and the process-wide hive API, the same on every system: the
// paths, the observer, the read-only hook and the messages. Where the keys
// and values are kept is the store's (System.Win.Registry.Store.h).
#include "System.Win.Registry.h"

#include <mutex>
#include <utility>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.Internal.h"
#include "System.Win.Registry.Store.h"

namespace {

using namespace Registry;
using namespace Registry::Detail;

// The state shared by the whole process. Lock guards both fields and is held around each call into
// the Store; it is not recursive, so code that holds it must not call Notify, Snapshot or anything
// else that takes it.
struct THive {
  std::mutex Lock;
  TObserver Observer;
  String ReadOnlyKey;
};

// Built on first use, so it is ready even for a call made while other statics are being
// initialized.
THive& Hive() {
  static THive H;
  return H;
}

// Works on a copy of the observer, so SetObserver may replace it during the call; the old one can
// then still be running after SetObserver returns. Callers must have released the lock.
void Notify(TChange Change, const String& KeyPath, const String& Name, const String& Data) {
  TObserver Observer;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    Observer = Hive().Observer;
  }
  // Called without the lock: the host's observer takes a snapshot to save it.
  if (Observer) Observer(Change, KeyPath, Name, Data);
}

[[noreturn]] void RaiseSetDataFailed(const String& Name) {
  throw ERegistryException("Failed to set data for '" + Name + "'");
}

// The caller must hold the lock. Only the key itself matches, not its subkeys, and since an empty
// ReadOnlyKey means none, the root cannot be refused this way.
bool RefusesWrites(const String& KeyPath) {
  return !Hive().ReadOnlyKey.empty() && SameText(Hive().ReadOnlyKey, KeyPath);
}

}  // namespace

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

// With "A\B" open, "C" gives "A\B\C", "\C" gives "C" and "" gives "A\B".
String TRegistry::Absolute(const String& Key) const {
  if (!Key.empty() && Key[0] == '\\') return Key.substr(1);
  if (FOpen && !FCurrentPath.empty()) return Key.empty() ? FCurrentPath : FCurrentPath + "\\" + Key;
  return Key;
}

// Looking up and creating share one lock, so no other thread can make the key in between. On
// failure the key that was open before stays open, in the mode it had.
bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String Path = Absolute(Key);
  // "A\B\" names the same key as "A\B", as the registry functions take it.
  if (!Path.empty() && Path.back() == '\\') Path.pop_back();
  std::vector<String> Names;
  if (!SplitPath(Path, Names)) return false;
  std::vector<String> Created;
  std::optional<String> Stored;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    Stored = Store::FindKey(Path);
    if (!Stored) {
      if (!CanCreate) return false;
      Stored = Store::CreateKey(Names, Created);
    }
  }
  if (Stored) {
    CloseKey();
    FCurrentPath = *Stored;
    FOpen = true;
    FReadOnly = false;
  }
  // Also when the system refused a name further down: the parents made before
  // it stay, and are heard of.
  for (const String& P : Created) Notify(TChange::CreateKey, P, "", "");
  return Stored.has_value();
}

// FReadOnly is set last because a successful OpenKey resets it to false.
bool TRegistry::OpenKeyReadOnly(const String& Key) {
  if (!OpenKey(Key, false)) return false;
  FReadOnly = true;
  return true;
}

// Resolves the name as OpenKey does, relative to the open key, but leaves that key open and
// unchanged.
bool TRegistry::KeyExists(const String& Key) {
  String Path = Absolute(Key);
  if (!Path.empty() && Path.back() == '\\') Path.pop_back();
  std::vector<String> Names;
  if (!SplitPath(Path, Names)) return false;
  std::lock_guard<std::mutex> G(Hive().Lock);
  return Store::FindKey(Path).has_value();
}

void TRegistry::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

// FOpen only tells that a key was opened, not that it still exists: if it was deleted since, the
// lookup finds nothing and the result is "", as for a missing value.
String TRegistry::ReadString(const String& Name) {
  if (!FOpen) throw ERegistryException("No registry key is open to read '" + Name + "'");
  std::optional<TValue> Value;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    Value = Store::FindValue(FCurrentPath, Name);
  }
  if (!Value) return "";
  if (!Value->IsString) throw ERegistryException("Invalid data type for '" + Name + "'");
  // A member of a local is not moved on return by itself, hence the explicit move.
  return std::move(Value->Data);
}

// The object's own flags are checked without the lock, the hive-wide refusal under it. The
// observer hears only of a write that succeeded, with the path the store reports, once the lock is
// released.
void TRegistry::WriteString(const String& Name, const String& Value) {
  if (!FOpen || FReadOnly) RaiseSetDataFailed(Name);
  String KeyPath;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    if (RefusesWrites(FCurrentPath)) RaiseSetDataFailed(Name);
    // False also when the key was deleted while open, as when the hive is
    // restored under us.
    if (!Store::PutString(FCurrentPath, Name, Value, KeyPath)) RaiseSetDataFailed(Name);
  }
  Notify(TChange::WriteValue, KeyPath, Name, Value);
}

bool TRegistry::ValueExists(const String& Name) {
  if (!FOpen) return false;
  std::lock_guard<std::mutex> G(Hive().Lock);
  return Store::HasValue(FCurrentPath, Name);
}

// Refuses in the same cases as WriteString, but answers false where that one raises.
bool TRegistry::DeleteValue(const String& Name) {
  if (!FOpen || FReadOnly) return false;
  String KeyPath;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    if (RefusesWrites(FCurrentPath)) return false;
    if (!Store::RemoveValue(FCurrentPath, Name, KeyPath)) return false;
  }
  Notify(TChange::DeleteValue, KeyPath, Name, "");
  return true;
}

// The names are copied under the lock and handed over after it, so no TStrings code runs while the
// hive is locked. With no key open the list ends up empty.
void TRegistry::GetValueNames(TStrings& Strings) {
  std::vector<String> Names;
  if (FOpen) {
    std::lock_guard<std::mutex> G(Hive().Lock);
    Names = Store::ValueNames(FCurrentPath);
  }
  Strings.Clear();
  for (const String& N : Names) Strings.Add(N);
}

void TRegistry::GetKeyNames(TStrings& Strings) {
  std::vector<String> Names;
  if (FOpen) {
    std::lock_guard<std::mutex> G(Hive().Lock);
    Names = Store::SubkeyNames(FCurrentPath);
  }
  Strings.Clear();
  for (const String& N : Names) Strings.Add(N);
}

namespace Registry {

std::vector<TKey> Snapshot() {
  std::lock_guard<std::mutex> G(Hive().Lock);
  return Store::Snapshot();
}

// The new hive is built before the lock is taken, so a path that FromKeys rejects raises with the
// old hive untouched. The observer is not called. Open TRegistry objects keep their path, which
// may now name no key; WriteString then raises.
void Restore(const std::vector<TKey>& Keys) {
  TIndexedHive New = TIndexedHive::FromKeys(Keys);
  std::lock_guard<std::mutex> G(Hive().Lock);
  Store::Replace(std::move(New));
}

// Empties the keys and values only: the observer and the read-only path stay set, and the observer
// is not told.
void Clear() {
  std::lock_guard<std::mutex> G(Hive().Lock);
  Store::Clear();
}

void SetObserver(TObserver Observer) {
  std::lock_guard<std::mutex> G(Hive().Lock);
  Hive().Observer = std::move(Observer);
}

// The leading backslash goes because RefusesWrites compares with FCurrentPath, which is held
// without one.
void SetReadOnlyKey(const String& KeyPath) {
  String Path = KeyPath;
  if (!Path.empty() && Path[0] == '\\') Path.erase(0, 1);
  std::lock_guard<std::mutex> G(Hive().Lock);
  Hive().ReadOnlyKey = Path;
}

}  // namespace Registry
