#pragma once
// The current user's registry as one process-wide hive: keys (names without
// regard to case) holding values. The root key (path "") is always there and
// always first; every key's parent exists and comes before it. Keys and
// values come in creation order on every build. The Linux build holds the
// hive in memory, where finding, writing and deleting a key or value costs the
// same however many the hive holds; the Windows build holds it in the system's
// registry below a private key of the process (never HKEY_CURRENT_USER's own
// keys), and keeps the order beside it, names made or deleted there from
// outside the process aside (System.Win.Registry.CreationOrder.h). A .reg
// file is read and written in time linear in its size. The host loads the
// hive from and saves it to a .reg file.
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
  // Key is "A\B\C": with a leading '\' it is taken from the root, without one
  // from the open key (from the root when none is open). False when it is
  // missing and CanCreate is false, or when a name in it is empty.
  bool OpenKey(const String& Key, bool CanCreate);
  bool OpenKeyReadOnly(const String& Key);
  bool KeyExists(const String& Key);
  void CloseKey();
  // The open key's path as stored ("" for the root, or when none is open).
  const String& GetCurrentPath() const { return FCurrentPath; }
  // "" for a missing value. Raises ERegistryException when no key is open or
  // the value is not a string.
  String ReadString(const String& Name);
  // Creates or overwrites (an existing value keeps its place and the letter
  // case of its name). Raises ERegistryException("Failed to set data for 'NAME'")
  // when no key is open, the key is read-only or gone.
  void WriteString(const String& Name, const String& Value);
  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);  // false when missing or refused
  void GetValueNames(TStrings& Strings);
  void GetKeyNames(TStrings& Strings);  // the open key's direct subkeys

 private:
  String Absolute(const String& Key) const;
  HKEY FRootKey = HKEY_CURRENT_USER;
  String FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

namespace Registry {
struct TValue {
  String Name;  // "" is the key's default value ("@" in a .reg file)
  String Data;  // string values only
  bool IsString = true;
  // A value of another kind, kept as its .reg text after the '=', for example
  // "dword:00000001" or "hex(2):25,00,00,00", so that it survives a load and save.
  String RawText;
  bool operator==(const TValue&) const = default;
};
struct TKey {
  String Path;  // from the root, "" for the root itself; in the case first created
  std::vector<TValue> Values;
  bool operator==(const TKey&) const = default;
};
// The whole hive, keys and values in creation order.
std::vector<TKey> Snapshot();
// Replaces the hive; missing parents (and the root) are added, a key or value
// given twice is merged, the later data winning, as an import does. Raises
// ERegistryException, changing nothing, for a path with an empty name, and in
// the Windows build for a name or data the system's registry cannot hold.
void Restore(const std::vector<TKey>& Keys);
void Clear();
// Parses .reg text (UTF-16 LE/BE by byte-order mark or, without one, by its
// first line; else UTF-8, else the ANSI code page; "Windows Registry Editor
// Version 5.00" or "REGEDIT4"). The result is a whole hive as Restore makes
// it. A malformed line, text damaged on its way (UTF-16 out of step after a
// line-end conversion, cut short) or a key of another root raises
// ERegistryException("FILE, line N: REASON") and nothing is returned.
std::vector<TKey> ParseRegFile(const TBytes& Data, const String& FileNameForMessages);
// Exports as regedit does: version 5.00 header, UTF-16 LE with BOM, CR LF,
// '\' and '"' escaped. A string holding a line break or NUL, which a quoted
// .reg string cannot carry, is written as hex(1) and reads back as a string.
TBytes FormatRegFile(const std::vector<TKey>& Keys);
// Called after every change made through TRegistry (the host saves and traces).
enum class TChange { WriteValue, DeleteValue, CreateKey };
using TObserver = std::function<void(TChange Change, const String& KeyPath, const String& Name,
                                     const String& Data)>;
void SetObserver(TObserver Observer);
// Test and fault hook: keys matching this path (without regard to case) refuse
// writes; "" lifts it.
void SetReadOnlyKey(const String& KeyPath);
}  // namespace Registry
