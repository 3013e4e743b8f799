#include "System.Win.Registry.h"

#include <mutex>
#include <utility>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.Internal.h"

namespace Registry::Detail {

bool SplitPath(const String& Path, std::vector<String>& Names) {
  Names.clear();
  if (Path.empty()) return true;
  Names = SplitString(Path, '\\');
  for (const String& Name : Names) {
    if (Name.empty()) return false;
  }
  return true;
}

const TKey* FindKey(const std::vector<TKey>& Keys, const String& Path) {
  for (const TKey& K : Keys) {
    if (SameText(K.Path, Path)) return &K;
  }
  return nullptr;
}

TKey* FindKey(std::vector<TKey>& Keys, const String& Path) {
  return const_cast<TKey*>(FindKey(std::as_const(Keys), Path));
}

TKey& EnsureKey(std::vector<TKey>& Keys, const std::vector<String>& Names,
                std::vector<String>* Created) {
  if (!FindKey(Keys, "")) Keys.insert(Keys.begin(), TKey{"", {}});
  size_t Index = 0;
  for (size_t I = 0; I < Keys.size(); ++I) {
    if (Keys[I].Path.empty()) Index = I;
  }
  // The deepest key of the path that exists already, looked for from the full
  // path up. Every key's parents exist, so everything above it exists too; and
  // a file lists a key's parent before the key, so this is one or two scans,
  // where a scan per level made a deep key cost the cube of its depth.
  std::vector<String> Prefixes;
  Prefixes.reserve(Names.size());
  for (const String& Name : Names)
    Prefixes.push_back(Prefixes.empty() ? Name : Prefixes.back() + "\\" + Name);
  size_t Depth = Names.size();
  for (; Depth > 0; --Depth) {
    if (const TKey* Existing = FindKey(Keys, Prefixes[Depth - 1])) {
      Index = static_cast<size_t>(Existing - Keys.data());
      break;
    }
  }
  String Path = Keys[Index].Path;
  for (size_t D = Depth; D < Names.size(); ++D) {
    // The parent's stored case, then the new name as given.
    const String Wanted = Path.empty() ? Names[D] : Path + "\\" + Names[D];
    Keys.push_back(TKey{Wanted, {}});
    Index = Keys.size() - 1;
    if (Created) Created->push_back(Wanted);
    Path = Wanted;
  }
  return Keys[Index];
}

TValue* FindValue(TKey& Key, const String& Name) {
  for (TValue& V : Key.Values) {
    if (SameText(V.Name, Name)) return &V;
  }
  return nullptr;
}

void PutValue(TKey& Key, const TValue& Value) {
  if (TValue* Existing = FindValue(Key, Value.Name)) {
    const String Name = Existing->Name;
    *Existing = Value;
    Existing->Name = Name;
  } else {
    Key.Values.push_back(Value);
  }
}

bool RemoveValue(TKey& Key, const String& Name) {
  for (auto It = Key.Values.begin(); It != Key.Values.end(); ++It) {
    if (SameText(It->Name, Name)) {
      Key.Values.erase(It);
      return true;
    }
  }
  return false;
}

void RemoveKeyTree(std::vector<TKey>& Keys, const String& Path) {
  if (Path.empty()) return;
  const String Prefix = Path + "\\";
  std::erase_if(Keys, [&](const TKey& K) {
    return SameText(K.Path, Path) ||
           (K.Path.size() > Prefix.size() && SameText(K.Path.substr(0, Prefix.size()), Prefix));
  });
}

std::vector<TKey> Normalized(const std::vector<TKey>& Keys) {
  std::vector<TKey> Result{TKey{"", {}}};
  std::vector<String> Names;
  for (const TKey& K : Keys) {
    if (!SplitPath(K.Path, Names)) {
      throw ERegistryException("Invalid key name '" + K.Path + "'");
    }
    TKey& Target = EnsureKey(Result, Names);
    for (const TValue& V : K.Values) PutValue(Target, V);
  }
  return Result;
}

}  // namespace Registry::Detail

namespace {

using namespace Registry;
using namespace Registry::Detail;

struct THive {
  std::mutex Lock;
  std::vector<TKey> Keys{TKey{"", {}}};
  TObserver Observer;
  String ReadOnlyKey;
};

THive& Hive() {
  static THive H;
  return H;
}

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

}  // namespace

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

String TRegistry::Absolute(const String& Key) const {
  if (!Key.empty() && Key[0] == '\\') return Key.substr(1);
  if (FOpen && !FCurrentPath.empty()) return Key.empty() ? FCurrentPath : FCurrentPath + "\\" + Key;
  return Key;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String Path = Absolute(Key);
  // "A\B\" names the same key as "A\B", as the registry functions take it.
  if (!Path.empty() && Path.back() == '\\') Path.pop_back();
  std::vector<String> Names;
  if (!SplitPath(Path, Names)) return false;
  std::vector<String> Created;
  String Stored;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    if (const TKey* Existing = FindKey(Hive().Keys, Path)) {
      Stored = Existing->Path;
    } else {
      if (!CanCreate) return false;
      Stored = EnsureKey(Hive().Keys, Names, &Created).Path;
    }
  }
  CloseKey();
  FCurrentPath = Stored;
  FOpen = true;
  FReadOnly = false;
  for (const String& P : Created) Notify(TChange::CreateKey, P, "", "");
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  if (!OpenKey(Key, false)) return false;
  FReadOnly = true;
  return true;
}

bool TRegistry::KeyExists(const String& Key) {
  String Path = Absolute(Key);
  if (!Path.empty() && Path.back() == '\\') Path.pop_back();
  std::vector<String> Names;
  if (!SplitPath(Path, Names)) return false;
  std::lock_guard<std::mutex> G(Hive().Lock);
  return FindKey(Hive().Keys, Path) != nullptr;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

String TRegistry::ReadString(const String& Name) {
  if (!FOpen) throw ERegistryException("No registry key is open to read '" + Name + "'");
  std::lock_guard<std::mutex> G(Hive().Lock);
  TKey* Key = FindKey(Hive().Keys, FCurrentPath);
  TValue* Value = Key ? FindValue(*Key, Name) : nullptr;
  if (!Value) return "";
  if (!Value->IsString) throw ERegistryException("Invalid data type for '" + Name + "'");
  return Value->Data;
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  if (!FOpen || FReadOnly) RaiseSetDataFailed(Name);
  String KeyPath;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    if (!Hive().ReadOnlyKey.empty() && SameText(Hive().ReadOnlyKey, FCurrentPath))
      RaiseSetDataFailed(Name);
    TKey* Key = FindKey(Hive().Keys, FCurrentPath);
    // The key was deleted while open, as when the hive is restored under us.
    if (!Key) RaiseSetDataFailed(Name);
    PutValue(*Key, TValue{Name, Value, true, ""});
    KeyPath = Key->Path;
  }
  Notify(TChange::WriteValue, KeyPath, Name, Value);
}

bool TRegistry::ValueExists(const String& Name) {
  if (!FOpen) return false;
  std::lock_guard<std::mutex> G(Hive().Lock);
  TKey* Key = FindKey(Hive().Keys, FCurrentPath);
  return Key && FindValue(*Key, Name);
}

bool TRegistry::DeleteValue(const String& Name) {
  if (!FOpen || FReadOnly) return false;
  String KeyPath;
  {
    std::lock_guard<std::mutex> G(Hive().Lock);
    if (!Hive().ReadOnlyKey.empty() && SameText(Hive().ReadOnlyKey, FCurrentPath)) return false;
    TKey* Key = FindKey(Hive().Keys, FCurrentPath);
    if (!Key || !RemoveValue(*Key, Name)) return false;
    KeyPath = Key->Path;
  }
  Notify(TChange::DeleteValue, KeyPath, Name, "");
  return true;
}

void TRegistry::GetValueNames(TStrings& Strings) {
  std::vector<String> Names;
  if (FOpen) {
    std::lock_guard<std::mutex> G(Hive().Lock);
    if (TKey* Key = FindKey(Hive().Keys, FCurrentPath)) {
      for (const TValue& V : Key->Values) Names.push_back(V.Name);
    }
  }
  Strings.Clear();
  for (const String& N : Names) Strings.Add(N);
}

void TRegistry::GetKeyNames(TStrings& Strings) {
  std::vector<String> Names;
  if (FOpen) {
    std::lock_guard<std::mutex> G(Hive().Lock);
    const String Prefix = FCurrentPath.empty() ? "" : FCurrentPath + "\\";
    for (const TKey& K : Hive().Keys) {
      if (K.Path.empty() || K.Path.size() <= Prefix.size()) continue;
      if (!SameText(K.Path.substr(0, Prefix.size()), Prefix)) continue;
      const String Rest = K.Path.substr(Prefix.size());
      if (Rest.find('\\') == String::npos) Names.push_back(Rest);
    }
  }
  Strings.Clear();
  for (const String& N : Names) Strings.Add(N);
}

namespace Registry {

std::vector<TKey> Snapshot() {
  std::lock_guard<std::mutex> G(Hive().Lock);
  return Hive().Keys;
}

void Restore(const std::vector<TKey>& Keys) {
  std::vector<TKey> New = Detail::Normalized(Keys);
  std::lock_guard<std::mutex> G(Hive().Lock);
  Hive().Keys = std::move(New);
}

void Clear() {
  std::lock_guard<std::mutex> G(Hive().Lock);
  Hive().Keys = {TKey{"", {}}};
}

void SetObserver(TObserver Observer) {
  std::lock_guard<std::mutex> G(Hive().Lock);
  Hive().Observer = std::move(Observer);
}

void SetReadOnlyKey(const String& KeyPath) {
  String Path = KeyPath;
  if (!Path.empty() && Path[0] == '\\') Path.erase(0, 1);
  std::lock_guard<std::mutex> G(Hive().Lock);
  Hive().ReadOnlyKey = Path;
}

}  // namespace Registry
