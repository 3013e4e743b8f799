#pragma once
// The current user's registry as one process-wide hive: keys (names without
// regard to case) holding string values in creation order. The host loads it
// from and saves it to a .reg file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "System.Classes.h"
#include "System.SysUtils.Files.h"

enum class HKEY { HKEY_CURRENT_USER };
constexpr HKEY HKEY_CURRENT_USER = HKEY::HKEY_CURRENT_USER;

class TRegistry : public TObject {
 public:
  TRegistry();
  ~TRegistry() override;  // closes the key
  HKEY GetRootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value) { FRootKey = Value; }
  // Key is "A\B\C" (a leading '\' is ignored). False when it is missing and
  // CanCreate is false.
  bool OpenKey(const String& Key, bool CanCreate);
  bool OpenKeyReadOnly(const String& Key);
  bool KeyExists(const String& Key);
  void CloseKey();
  const String& GetCurrentPath() const { return FCurrentPath; }
  // Raises ERegistryException when no key is open, the key is read-only, or the
  // value is not a string.
  String ReadString(const String& Name);
  void WriteString(const String& Name, const String& Value);
  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  void GetValueNames(TStrings& Strings);
  void GetKeyNames(TStrings& Strings);

 private:
  HKEY FRootKey = HKEY_CURRENT_USER;
  String FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

namespace Registry {
struct TValue {
  String Name;
  String Data;  // string values only; other kinds are kept as raw .reg text
  bool IsString = true;
  String RawText;  // the original "=..." right-hand side of a non-string value
};
struct TKey {
  String Path;  // full path from the root, as first created
  std::vector<TValue> Values;
};
// The whole hive, keys in creation order.
std::vector<TKey> Snapshot();
void Restore(const std::vector<TKey>& Keys);
void Clear();
// Parses .reg text (UTF-16 LE/BE or UTF-8, "Windows Registry Editor Version 5.00"
// or "REGEDIT4"); a malformed line raises ERegistryException naming it and its
// line number, and nothing is loaded.
std::vector<TKey> ParseRegFile(const TBytes& Data, const String& FileNameForMessages);
// Exports as regedit does: version 5.00 header, UTF-16 LE with BOM, CR LF.
TBytes FormatRegFile(const std::vector<TKey>& Keys);
// Called after every change made through TRegistry (the host saves and traces).
enum class TChange { WriteValue, DeleteValue, CreateKey };
using TObserver = std::function<void(TChange Change, const String& KeyPath, const String& Name,
                                     const String& Data)>;
void SetObserver(TObserver Observer);
// Test and fault hook: keys matching this path (without regard to case) refuse writes.
void SetReadOnlyKey(const String& KeyPath);
}  // namespace Registry
