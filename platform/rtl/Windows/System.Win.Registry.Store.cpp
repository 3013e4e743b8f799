// The hive kept in the system's registry, below this process's private key
// (System.Win.Registry.PrivateRoot.h): every path is opened from that key's
// handle, and HKEY_CURRENT_USER itself is neither used for the hive nor
// overridden, so that the system's own reads of the user's settings still
// see the user's. The system compares the names and keeps the case each was
// made in; this file converts (UTF-8 names and strings to UTF-16, the other
// kinds to their registry types and bytes) and keeps open the keys it used.
// A listing comes in the order this process made the names in, kept beside
// the system's registry (System.Win.Registry.CreationOrder.h).
#include "System.Win.Registry.Store.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.CreationOrder.h"
#include "System.Win.Registry.PrivateRoot.h"
#include "System.Win.Registry.ValueData.h"

// The key's name as stored; the documented calls give a subkey's stored name
// only by enumerating its parent.
extern "C" LONG NTAPI NtQueryKey(HANDLE Key, int InformationClass, PVOID Information, ULONG Length,
                                 PULONG ResultLength);

namespace Registry::Store {

namespace {

using namespace Registry::Detail;
using Win32::HKEY;

constexpr int KeyNameInformation = 3;
constexpr size_t MaxKeyName = 255;  // UTF-16 units, the registry's limits
constexpr size_t MaxValueName = 16383;
constexpr REGSAM Access = KEY_READ | KEY_WRITE;

// Text the system takes as it is: well-formed UTF-8. Anything else would
// come back changed (U+FFFD), and two names SameText keeps apart could meet.
bool IsWellFormed(const String& S) {
  return S.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, S.data(),
                                          static_cast<int>(S.size()), nullptr, 0) > 0;
}

// The registry's functions take names up to a NUL.
bool IsName(const String& S, size_t MaxLength) {
  return S.find('\0') == String::npos && IsWellFormed(S) && Win32::Widen(S).size() <= MaxLength;
}

// "\REGISTRY\USER\...\A\B", each name in the case it was made in; "" when the
// system does not say.
std::wstring FullNameOf(HKEY Key) {
  std::vector<BYTE> Buffer(512);
  for (;;) {
    ULONG Length = 0;
    const LONG Status = NtQueryKey(Key, KeyNameInformation, Buffer.data(),
                                   static_cast<ULONG>(Buffer.size()), &Length);
    if (Status >= 0) {
      ULONG Bytes = 0;
      std::memcpy(&Bytes, Buffer.data(), sizeof Bytes);
      std::wstring Name(Bytes / sizeof(wchar_t), L'\0');
      std::memcpy(Name.data(), Buffer.data() + sizeof Bytes, Name.size() * sizeof(wchar_t));
      return Name;
    }
    if (Length <= Buffer.size()) return {};
    Buffer.resize(Length);
  }
}

TValue ValueOf(String Name, DWORD Type, const BYTE* Data, DWORD Size) {
  if (Type == REG_SZ) {
    std::wstring Text(Size / sizeof(wchar_t), L'\0');
    std::memcpy(Text.data(), Data, Text.size() * sizeof(wchar_t));
    // The terminating NUL the string was written with; one inside is data.
    if (!Text.empty() && Text.back() == L'\0') Text.pop_back();
    return TValue{std::move(Name), Win32::Narrow(Text), true, ""};
  }
  const TTypedData Typed = TypedDataFromRegistry(Type, TBytes(Data, Data + Size));
  return TValue{std::move(Name), "", false, FormatTypedData(Typed)};
}

struct TOpenKey {
  HKEY Handle = nullptr;
  String Path;  // as stored
};

// The private key and the keys below it opened so far, by the upper-cased
// path they were asked for, so that a call on an open key costs one call of
// the system's. Only this process writes below its private key, and the keys
// there go only in Clear, which closes them all; a key deleted from outside
// is forgotten, with the keys below it, once the system says so: a call
// refused with ERROR_KEY_DELETED, or a listing without a key this process
// made.
class TSystemHive {
 public:
  TSystemHive() = default;
  TSystemHive(const TSystemHive&) = delete;
  TSystemHive& operator=(const TSystemHive&) = delete;
  ~TSystemHive() {
    CloseAll();
    if (FRoot.Handle != nullptr) PrivateRoot::Remove(FRoot.Handle);
  }

  const TOpenKey& Root() {
    if (FRoot.Handle == nullptr) {
      FRoot.Handle = PrivateRoot::Make();
      FRootName = FullNameOf(FRoot.Handle);
    }
    return FRoot;
  }

  const TOpenKey* Open(const String& Path) {
    if (Path.empty()) return &Root();
    const String Key = UpperCase(Path);
    if (auto It = FKeys.find(Key); It != FKeys.end()) return &It->second;
    if (!IsName(Path, String::npos)) return nullptr;
    HKEY Handle = nullptr;
    if (RegOpenKeyExW(Root().Handle, Win32::Widen(Path).c_str(), 0, Access, &Handle) !=
        ERROR_SUCCESS)
      return nullptr;
    return &Adopt(Path, Handle, StoredPath(Handle, Path));
  }

  const TOpenKey& Adopt(const String& AskedPath, HKEY Handle, const String& StoredPath) {
    return FKeys.insert_or_assign(UpperCase(AskedPath), TOpenKey{Handle, StoredPath}).first->second;
  }

  // The path of an open key as stored, "A\B" below the private key.
  String StoredPath(HKEY Handle, const String& AskedPath) const {
    const std::wstring Full = FullNameOf(Handle);
    if (FRootName.empty() || Full.size() <= FRootName.size() + 1 ||
        Full.compare(0, FRootName.size(), FRootName) != 0 || Full[FRootName.size()] != L'\\')
      return AskedPath;
    return Win32::Narrow(Full.data() + FRootName.size() + 1, Full.size() - FRootName.size() - 1);
  }

  // The key gone, and every key below it with it.
  void Forget(const String& Path) {
    if (Path.empty()) return;
    const String Key = UpperCase(Path);
    const String Below = Key + "\\";
    for (auto It = FKeys.begin(); It != FKeys.end();) {
      if (It->first == Key || It->first.starts_with(Below)) {
        RegCloseKey(It->second.Handle);
        It = FKeys.erase(It);
      } else {
        ++It;
      }
    }
  }

  void CloseAll() {
    for (auto& Entry : FKeys) RegCloseKey(Entry.second.Handle);
    FKeys.clear();
  }

 private:
  TOpenKey FRoot;
  std::wstring FRootName;
  std::unordered_map<String, TOpenKey> FKeys;
};

TSystemHive& Hive() {
  static TSystemHive H;
  return H;
}

TCreationOrder& Order() {
  static TCreationOrder O;
  return O;
}

// True (the error is an answer about the value) unless the key went: then it is forgotten.
bool KeyStillThere(LONG Error, const String& KeyPath) {
  if (Error != ERROR_KEY_DELETED) return true;
  Hive().Forget(KeyPath);
  Order().KeyGone(KeyPath);
  return false;
}

std::vector<String> SubkeysOf(HKEY Key) {
  DWORD Count = 0, MaxLength = 0;
  std::vector<String> Names;
  if (RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, &Count, &MaxLength, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return Names;
  Names.reserve(Count);
  std::vector<wchar_t> Name(MaxLength + 1);
  for (DWORD I = 0;;) {
    DWORD Length = static_cast<DWORD>(Name.size());
    const LONG R = RegEnumKeyExW(Key, I, Name.data(), &Length, nullptr, nullptr, nullptr, nullptr);
    if (R == ERROR_MORE_DATA) {
      Name.resize(Name.size() * 2);
      continue;
    }
    if (R != ERROR_SUCCESS) break;
    Names.push_back(Win32::Narrow(Name.data(), Length));
    ++I;
  }
  return Names;
}

// Every value of the key, names and data, in one call of the system's each.
std::vector<TValue> ValuesOf(HKEY Key, bool WithData) {
  DWORD Count = 0, MaxName = 0, MaxData = 0;
  std::vector<TValue> Values;
  if (RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Count, &MaxName,
                       &MaxData, nullptr, nullptr) != ERROR_SUCCESS)
    return Values;
  Values.reserve(Count);
  std::vector<wchar_t> Name(MaxName + 1);
  std::vector<BYTE> Data(MaxData + 2);
  for (DWORD I = 0;;) {
    DWORD NameLength = static_cast<DWORD>(Name.size());
    DWORD DataLength = static_cast<DWORD>(Data.size());
    DWORD Type = 0;
    const LONG R =
        RegEnumValueW(Key, I, Name.data(), &NameLength, nullptr, &Type,
                      WithData ? Data.data() : nullptr, WithData ? &DataLength : nullptr);
    if (R == ERROR_MORE_DATA) {
      Name.resize(Name.size() * 2);
      Data.resize(std::max<size_t>(Data.size() * 2, DataLength));
      continue;
    }
    if (R != ERROR_SUCCESS) break;
    String ValueName = Win32::Narrow(Name.data(), NameLength);
    if (WithData) {
      Values.push_back(ValueOf(std::move(ValueName), Type, Data.data(), DataLength));
    } else {
      Values.push_back(TValue{std::move(ValueName), "", true, ""});
    }
    ++I;
  }
  return Values;
}

void ReadTree(HKEY Key, const String& Path, std::vector<TKey>& Keys) {
  Keys.push_back(TKey{Path, ValuesOf(Key, true)});
  for (const String& Name : SubkeysOf(Key)) {
    HKEY Child = nullptr;
    if (RegOpenKeyExW(Key, Win32::Widen(Name).c_str(), 0, KEY_READ, &Child) != ERROR_SUCCESS)
      continue;
    ReadTree(Child, Path.empty() ? Name : Path + "\\" + Name, Keys);
    RegCloseKey(Child);
  }
}

// What Replace refuses before it changes anything.
void CheckHoldable(const std::vector<TKey>& Keys) {
  for (const TKey& Key : Keys) {
    for (const String& Name : SplitString(Key.Path, '\\')) {
      if (!Key.Path.empty() && !IsName(Name, MaxKeyName))
        throw ERegistryException("The registry cannot hold the key '" + Key.Path +
                                 "': a name in it is not text, or longer than 255 characters");
    }
    for (const TValue& V : Key.Values) {
      const String Where = "the value '" + V.Name + "' of the key '" + Key.Path + "'";
      if (!IsName(V.Name, MaxValueName))
        throw ERegistryException("The registry cannot hold " + Where +
                                 ": its name is not text, or longer than 16,383 characters");
      String Reason;
      if (V.IsString ? !IsWellFormed(V.Data) : !ParseTypedData(V.RawText, Reason))
        throw ERegistryException("The registry cannot hold " + Where + ": " +
                                 (V.IsString ? String("its data is not text") : Reason));
    }
  }
}

[[noreturn]] void Refused(const String& What, LONG Error) {
  throw ERegistryException("The registry refused to " + What + ": " +
                           Win32::ErrorText(static_cast<DWORD>(Error)));
}

void SetValue(HKEY Key, const String& KeyPath, const TValue& V) {
  const std::wstring Name = Win32::Widen(V.Name);
  LONG R;
  if (V.IsString) {
    const std::wstring Text = Win32::Widen(V.Data);
    R = RegSetValueExW(Key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                       static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
  } else {
    String Reason;
    const TTypedData Typed = *ParseTypedData(V.RawText, Reason);
    R = RegSetValueExW(Key, Name.c_str(), 0, Typed.Type, Typed.Bytes.data(),
                       static_cast<DWORD>(Typed.Bytes.size()));
  }
  if (R != ERROR_SUCCESS) Refused("set '" + V.Name + "' in the key '" + KeyPath + "'", R);
}

}  // namespace

std::optional<String> FindKey(const String& Path) {
  if (const TOpenKey* Key = Hive().Open(Path)) return Key->Path;
  return std::nullopt;
}

std::optional<String> CreateKey(const std::vector<String>& Names, std::vector<String>& Created) {
  for (const String& Name : Names) {
    if (!IsName(Name, MaxKeyName)) return std::nullopt;
  }
  std::vector<String> Prefixes;
  Prefixes.reserve(Names.size());
  for (const String& Name : Names)
    Prefixes.push_back(Prefixes.empty() ? Name : Prefixes.back() + "\\" + Name);
  // The deepest key of the path there already, looked for from the full path up.
  size_t Depth = Names.size();
  const TOpenKey* Parent = nullptr;
  while (Depth > 0 && !(Parent = Hive().Open(Prefixes[Depth - 1]))) --Depth;
  if (!Parent) Parent = &Hive().Root();
  for (size_t D = Depth; D < Names.size(); ++D) {
    HKEY Handle = nullptr;
    DWORD Disposition = 0;
    if (RegCreateKeyExW(Parent->Handle, Win32::Widen(Names[D]).c_str(), 0, nullptr,
                        REG_OPTION_VOLATILE, Access, nullptr, &Handle,
                        &Disposition) != ERROR_SUCCESS)
      return std::nullopt;
    String Path = Parent->Path.empty() ? Names[D] : Parent->Path + "\\" + Names[D];
    if (Disposition == REG_CREATED_NEW_KEY) {
      Created.push_back(Path);
      Order().KeyMade(Path);
    } else {
      Path = Hive().StoredPath(Handle, Path);
    }
    Parent = &Hive().Adopt(Prefixes[D], Handle, Path);
  }
  return Parent->Path;
}

std::optional<TValue> FindValue(const String& KeyPath, const String& Name) {
  const TOpenKey* Key = Hive().Open(KeyPath);
  if (!Key || !IsName(Name, MaxValueName)) return std::nullopt;
  const std::wstring Wide = Win32::Widen(Name);
  std::vector<BYTE> Data(256);
  DWORD Type = 0;
  DWORD Size = static_cast<DWORD>(Data.size());
  LONG R = RegQueryValueExW(Key->Handle, Wide.c_str(), nullptr, &Type, Data.data(), &Size);
  while (R == ERROR_MORE_DATA) {
    Data.resize(Size);
    R = RegQueryValueExW(Key->Handle, Wide.c_str(), nullptr, &Type, Data.data(), &Size);
  }
  if (R != ERROR_SUCCESS) {
    KeyStillThere(R, KeyPath);
    return std::nullopt;
  }
  return ValueOf(Name, Type, Data.data(), Size);
}

bool HasValue(const String& KeyPath, const String& Name) {
  const TOpenKey* Key = Hive().Open(KeyPath);
  if (!Key || !IsName(Name, MaxValueName)) return false;
  const LONG R =
      RegQueryValueExW(Key->Handle, Win32::Widen(Name).c_str(), nullptr, nullptr, nullptr, nullptr);
  return R == ERROR_SUCCESS || !KeyStillThere(R, KeyPath);
}

bool PutString(const String& KeyPath, const String& Name, const String& Data,
               String& StoredKeyPath) {
  const TOpenKey* Key = Hive().Open(KeyPath);
  if (!Key || !IsName(Name, MaxValueName) || !IsWellFormed(Data)) return false;
  const std::wstring Text = Win32::Widen(Data);
  const LONG R = RegSetValueExW(Key->Handle, Win32::Widen(Name).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(Text.c_str()),
                                static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
  if (R != ERROR_SUCCESS) {
    KeyStillThere(R, KeyPath);
    return false;
  }
  StoredKeyPath = Key->Path;
  Order().ValueWritten(Key->Path, Name);
  return true;
}

bool RemoveValue(const String& KeyPath, const String& Name, String& StoredKeyPath) {
  const TOpenKey* Key = Hive().Open(KeyPath);
  if (!Key || !IsName(Name, MaxValueName)) return false;
  const LONG R = RegDeleteValueW(Key->Handle, Win32::Widen(Name).c_str());
  if (R != ERROR_SUCCESS) {
    KeyStillThere(R, KeyPath);
    return false;
  }
  StoredKeyPath = Key->Path;
  Order().ValueRemoved(Key->Path, Name);
  return true;
}

std::vector<String> ValueNames(const String& KeyPath) {
  const TOpenKey* Key = Hive().Open(KeyPath);
  if (!Key) return {};
  std::vector<String> Names;
  for (TValue& V : ValuesOf(Key->Handle, false)) Names.push_back(std::move(V.Name));
  return Order().ValueNames(Key->Path, std::move(Names));
}

std::vector<String> SubkeyNames(const String& KeyPath) {
  const TOpenKey* Key = Hive().Open(KeyPath);
  if (!Key) return {};
  std::vector<String> Gone;
  std::vector<String> Names = Order().SubkeyNames(Key->Path, SubkeysOf(Key->Handle), Gone);
  for (const String& Path : Gone) Hive().Forget(Path);
  return Names;
}

std::vector<TKey> Snapshot() {
  std::vector<TKey> Keys;
  ReadTree(Hive().Root().Handle, "", Keys);
  std::vector<String> Gone;
  Keys = Order().Hive(std::move(Keys), Gone);
  for (const String& Path : Gone) Hive().Forget(Path);
  return Keys;
}

void Replace(Detail::TIndexedHive&& New) {
  const std::vector<TKey> Keys = New.ToKeys();
  CheckHoldable(Keys);
  Clear();
  // Before the writes: should the system refuse one, what was written still
  // lists in order.
  Order().Reset(Keys);
  const HKEY Root = Hive().Root().Handle;
  for (const TKey& Key : Keys) {
    if (Key.Path.empty()) {
      for (const TValue& V : Key.Values) SetValue(Root, Key.Path, V);
      continue;
    }
    // In hive form a key's parent is made before it, in the case the key's
    // path gives it: one call makes the key, under the path it is stored as.
    HKEY Handle = nullptr;
    const LONG R = RegCreateKeyExW(Root, Win32::Widen(Key.Path).c_str(), 0, nullptr,
                                   REG_OPTION_VOLATILE, Access, nullptr, &Handle, nullptr);
    if (R != ERROR_SUCCESS) Refused("make the key '" + Key.Path + "'", R);
    Hive().Adopt(Key.Path, Handle, Key.Path);
    for (const TValue& V : Key.Values) SetValue(Handle, Key.Path, V);
  }
}

void Clear() {
  Hive().CloseAll();
  const LONG R = RegDeleteTreeW(Hive().Root().Handle, nullptr);
  if (R != ERROR_SUCCESS) Refused("empty its private key", R);
  Order().Reset({});
}

}  // namespace Registry::Store
