#include "IDEConfig.h"

#include <string>

#include "HostFiles.h"
#include "IniText.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

int ReadInt(const TIniText& Ini, const String& Name, int Default) {
  const TIniEntry* E = Ini.Find("IDE", Name);
  if (!E) return Default;
  try {
    size_t Used = 0;
    int V = std::stoi(E->Value, &Used);
    // stoi stops at the first character that is no digit, so "12abc" gives 12 with Used = 2 of 5
    // and is refused. Empty and out-of-range values throw and reach the same message.
    if (Used == E->Value.size()) return V;
  } catch (const std::exception&) {
  }
  Ini.Fail(E->Line, Name + " must be a whole number, got '" + E->Value + "'");
}

bool ReadBool(const TIniText& Ini, const String& Name, bool Default) {
  const TIniEntry* E = Ini.Find("IDE", Name);
  if (!E) return Default;
  if (E->Value == "0") return false;
  if (E->Value == "1") return true;
  Ini.Fail(E->Line, Name + " must be 0 or 1, got '" + E->Value + "'");
}

// The platform only says so by refusing to switch to it; the code page in
// force is put back, so reading a file changes nothing.
bool IsSupportedCodePage(int CodePage) {
  const int Current = GetAnsiCodePage();
  try {
    SetAnsiCodePage(CodePage);
  } catch (const Exception&) {
    // Nothing is put back here, which relies on a refused switch leaving the current code page in
    // force.
    return false;
  }
  SetAnsiCodePage(Current);
  return true;
}

constexpr size_t MaxEnvironmentValue = 32767;

}  // namespace

// Replaces each $(NAME) that Lookup knows and leaves the others as written: with only A known as
// C:\a, "$(A)\x;$(B)" becomes "C:\a\x;$(B)". Inserted values are not scanned again, so a value
// containing its own name cannot loop. A "$(" without a closing bracket ends the search, and the
// rest is copied unchanged.
String ExpandMacros(const String& Text,
                    const std::function<bool(const String& Name, String& Value)>& Lookup) {
  String Result;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t Start = Text.find("$(", Pos);
    if (Start == String::npos) break;
    size_t Close = Text.find(')', Start + 2);
    if (Close == String::npos) break;
    Result.append(Text, Pos, Start - Pos);
    String Value;
    if (Lookup(Text.substr(Start + 2, Close - Start - 2), Value))
      Result += Value;
    else
      Result.append(Text, Start, Close + 1 - Start);
    Pos = Close + 1;
  }
  Result.append(Text, Pos, String::npos);
  return Result;
}

namespace {

TIDEOptions ReadOptions(const TIniText& Ini) {
  TIDEOptions O;
  O.BinDir = Ini.Value("IDE", "BinDir", O.BinDir);
  O.RegistryKey = Ini.Value("IDE", "RegistryKey", O.RegistryKey);
  O.CurrentDir = Ini.Value("IDE", "CurrentDir", O.CurrentDir);
  O.CorePackages = Ini.Value("IDE", "CorePackages", O.CorePackages);
  O.AnsiCodePage = ReadInt(Ini, "AnsiCodePage", O.AnsiCodePage);
  if (const TIniEntry* E = Ini.Find("IDE", "AnsiCodePage");
      E && !IsSupportedCodePage(O.AnsiCodePage))
    Ini.Fail(E->Line, "AnsiCodePage " + E->Value + " is not a code page this machine can convert");
  O.QuoteFileNames = ReadBool(Ini, "QuoteFileNames", O.QuoteFileNames);
  O.FirstNotifierIndex = ReadInt(Ini, "FirstNotifierIndex", O.FirstNotifierIndex);
  O.ReleaseNotifiersLater = ReadBool(Ini, "ReleaseNotifiersLater", O.ReleaseNotifiersLater);
  if (const TIniEntry* E = Ini.Find("IDE", "BinDir"); E && IsRelativePath(O.BinDir))
    Ini.Fail(E->Line, "BinDir must be a full path, got '" + O.BinDir + "'");
  // A relative one would be taken against whatever directory happened to be
  // current, and an empty key would put Known Packages at the hive's root.
  if (const TIniEntry* E = Ini.Find("IDE", "CurrentDir"); E && IsRelativePath(O.CurrentDir))
    Ini.Fail(E->Line, "CurrentDir must be a full path, got '" + O.CurrentDir + "'");
  if (const TIniEntry* E = Ini.Find("IDE", "RegistryKey"); E && O.RegistryKey.empty())
    Ini.Fail(E->Line, "RegistryKey must name a key, such as Software\\Embarcadero\\BDS\\18.0");
  return O;
}

using TEnvironment = std::vector<std::pair<String, String>>;

// Name's value so far, without regard to case.
bool LookUp(const TEnvironment& Env, const String& Name, String& Value) {
  for (const auto& [N, V] : Env)
    if (SameText(N, Name)) {
      Value = V;
      return true;
    }
  return false;
}

// A later line of the same name replaces the value in its place.
void SetValue(TEnvironment& Env, const String& Name, const String& Value) {
  bool Replaced = false;
  for (auto& [N, V] : Env)
    if (SameText(N, Name)) {
      V = Value;
      Replaced = true;
    }
  if (!Replaced) Env.emplace_back(Name, Value);
}

TEnvironment ReadEnvironment(const TIniText& Ini) {
  TEnvironment Env;
  const TIniSection* S = Ini.FindSection("Environment");
  if (!S) return Env;
  for (const TIniEntry& E : S->Entries) {
    String Value = ExpandMacros(
        E.Value, [&Env](const String& Name, String& Found) { return LookUp(Env, Name, Found); });
    // A value using the one before it twice doubles at every line, so a few
    // dozen lines ask for gigabytes; Windows holds no value longer than this.
    if (Value.size() > MaxEnvironmentValue)
      Ini.Fail(E.Line, E.Name + " is longer than " + std::to_string(MaxEnvironmentValue) +
                           " characters once expanded");
    SetValue(Env, E.Name, Value);
  }
  return Env;
}

}  // namespace

TIDEConfig ReadIDEConfig(const String& IniHostPath) {
  TIniText Ini =
      TIniText::Parse(DecodeIDEText(HostFiles::Read(IniHostPath), IniHostPath), IniHostPath);
  if (!Ini.FindSection("IDE")) Ini.Fail(1, "the file has no [IDE] section");
  TIDEConfig Config;
  Config.Options = ReadOptions(Ini);
  Config.Environment = ReadEnvironment(Ini);
  return Config;
}
