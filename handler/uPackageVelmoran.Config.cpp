#include "uPackageVelmoran.Config.h"

#include "System.IniFiles.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.h"

namespace {

const char* const SettingsExtension = ".velmrn";
const char* const SectionSettings = "Settings";
const char* const SectionRequired = "Required";
const char* const SectionForbidden = "Forbidden";
const char* const KeyDefaultPath = "DefaultPath";

void AddSection(String& Text, const char* Name, const TStrings& Entries) {
  Text += "[";
  Text += Name;
  Text += "]\r\n";
  for (int I = 0; I < Entries.GetCount(); ++I) Text += Entries.Get(I) + "\r\n";
  Text += "\r\n";
}

// In the ANSI code page, as the file has always been written, unless that
// would change what the user typed: a character the code page lacks would
// come back as '?', a different name, and a wildcard in a Forbidden entry.
// Then UTF-8 with a byte-order mark, which every reader of the file takes.
TBytes EncodeSettings(const String& Text) {
  TBytes Ansi = EncodeAnsi(Text);
  if (DecodeAs(Ansi, 0, TTextEncoding::Ansi) == Text) return Ansi;
  TBytes Utf8 = {0xEF, 0xBB, 0xBF};
  Utf8.insert(Utf8.end(), Text.begin(), Text.end());
  return Utf8;
}

}  // namespace

TVelmoranConfig::TVelmoranConfig()
    : FListForbidden(std::make_unique<TStringList>()),
      FListRequired(std::make_unique<TStringList>()) {}

TVelmoranConfig::~TVelmoranConfig() {
  FListForbidden.reset();
  FListRequired.reset();
}

String TVelmoranConfig::SettingsFileName(const String& AFileName) {
  return ChangeFileExt(AFileName, SettingsExtension);
}

void TVelmoranConfig::LoadFromFile(const String& AFileName) {
  // Everything is read into locals first, so a file that cannot be read leaves
  // the object exactly as it was.
  const TMemIniFile Ini(SettingsFileName(AFileName));
  const String DefaultPath = Ini.ReadString(SectionSettings, KeyDefaultPath, "");
  TStringList Required;
  TStringList Forbidden;
  Ini.ReadSectionValues(SectionRequired, Required);
  Ini.ReadSectionValues(SectionForbidden, Forbidden);

  FDefaultPath = DefaultPath;
  FListRequired->Assign(Required);
  FListForbidden->Assign(Forbidden);
  FFileName = AFileName;
}

void TVelmoranConfig::SaveToFile(const String& AFileName) {
  String Text = "[";
  Text += SectionSettings;
  Text += "]\r\n";
  Text += KeyDefaultPath;
  Text += "=" + FDefaultPath + "\r\n\r\n";
  AddSection(Text, SectionRequired, *FListRequired);
  AddSection(Text, SectionForbidden, *FListForbidden);
  // The file is replaced by a rename, never truncated in place: a crash or a
  // full disk halfway through a save must not cost the user the settings they
  // already had.
  WriteAllBytesAtomic(SettingsFileName(AFileName), EncodeSettings(Text));
  FFileName = AFileName;
}

void TVelmoranConfig::SaveToFile() {
  // A copy: SaveToFile(AFileName) assigns FFileName while the name is in use.
  const String FileName = FFileName;
  SaveToFile(FileName);
}
