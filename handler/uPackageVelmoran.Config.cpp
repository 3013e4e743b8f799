#include "uPackageVelmoran.Config.h"

#include <utility>

#include "System.IniFiles.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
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

bool HasNonAscii(const TBytes& Data) {
  for (uint8_t Byte : Data)
    if (Byte >= 0x80) return true;
  return false;
}

String DecodeSettings(const TBytes& Data, TVelmoranConfig::TFileEncoding& AEncoding) {
  size_t BomLength = 0;
  AEncoding.New = false;
  AEncoding.Encoding = DetectBom(Data, BomLength);
  AEncoding.Bom = BomLength > 0;
  // Today's editors save UTF-8 without a mark; read in the code page,
  // "Bücher" would become "BÃ¼cher" and name no package.
  if (!AEncoding.Bom && IsValidUtf8(Data) && HasNonAscii(Data))
    AEncoding.Encoding = TTextEncoding::Utf8;
  return DecodeAs(Data, BomLength, AEncoding.Encoding);
}

TBytes Utf8Bytes(const String& Text, bool ABom) {
  TBytes Bytes;
  if (ABom) Bytes = {0xEF, 0xBB, 0xBF};
  Bytes.insert(Bytes.end(), Text.begin(), Text.end());
  return Bytes;
}

// In the encoding the file was read in. A file read in the ANSI code page (or
// a new one) stays so unless that would change what the user typed: a
// character the code page lacks would come back as '?', a different name, and
// a wildcard in a Forbidden entry. Then UTF-8 with a byte-order mark, which
// every reader of the file takes.
TBytes EncodeSettings(const String& Text, TVelmoranConfig::TFileEncoding& AEncoding) {
  switch (AEncoding.Encoding) {
    case TTextEncoding::Utf8:
      return Utf8Bytes(Text, AEncoding.Bom);
    case TTextEncoding::Utf16LE:
      return EncodeUtf16LEWithBom(Text);
    case TTextEncoding::Utf16BE: {
      TBytes Bytes = EncodeUtf16LEWithBom(Text);
      for (size_t I = 0; I + 1 < Bytes.size(); I += 2) std::swap(Bytes[I], Bytes[I + 1]);
      return Bytes;
    }
    case TTextEncoding::Ansi:
      break;
  }
  TBytes Ansi = EncodeAnsi(Text);
  if (DecodeAs(Ansi, 0, TTextEncoding::Ansi) == Text) return Ansi;
  AEncoding = {TTextEncoding::Utf8, true, false};
  return Utf8Bytes(Text, true);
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
  TFileEncoding Encoding;
  TMemIniFile Ini;
  TBytes Data;
  if (TryReadAllBytes(SettingsFileName(AFileName), Data))
    Ini.SetText(DecodeSettings(Data, Encoding));
  const String DefaultPath = Ini.ReadString(SectionSettings, KeyDefaultPath, "");
  TStringList Required;
  TStringList Forbidden;
  Ini.ReadSectionValues(SectionRequired, Required);
  Ini.ReadSectionValues(SectionForbidden, Forbidden);

  FDefaultPath = DefaultPath;
  FListRequired->Assign(Required);
  FListForbidden->Assign(Forbidden);
  FFileName = AFileName;
  FFileEncoding = Encoding;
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
  TFileEncoding Encoding = FFileEncoding;
  WriteAllBytesAtomic(SettingsFileName(AFileName), EncodeSettings(Text, Encoding));
  FFileName = AFileName;
  FFileEncoding = Encoding;
}

void TVelmoranConfig::SaveToFile() {
  // A copy: SaveToFile(AFileName) assigns FFileName while the name is in use.
  const String FileName = FFileName;
  SaveToFile(FileName);
}
