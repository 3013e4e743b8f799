/*
 * Reads a package's description, either from a plain text file or from the PACKAGEINFO resource of
 * a module image, into a TPackageDescription. Both ways share the decoding and the parser, and a
 * failure comes back as false with a text in Reason. Out may be partly filled by then, for
 * instance with the name when a flag after it is wrong, so it counts only when the result is true.
 */
#include "PackageFile.h"

#include "IniText.h"
#include "System.Classes.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"
#include "Winapi.Windows.h"

namespace {

// A missing entry is no error and leaves Out at the value it had. Anything but 0 or 1 is refused
// with file and line, as in "A.bpl(5): IDE must be 0 or 1, got 'yes'".
bool ReadFlag(const TIniText& Ini, const String& Name, bool& Out, String& Reason) {
  const TIniEntry* E = Ini.Find("Package", Name);
  if (!E) return true;
  if (E->Value == "0" || E->Value == "1") {
    Out = E->Value == "1";
    return true;
  }
  Reason = Ini.FileName() + "(" + IntToStr(E->Line) + "): " + Name + " must be 0 or 1, got '" +
           E->Value + "'";
  return false;
}

bool DecodeDescription(const TBytes& Data, const String& FileNameForMessages, String& Text,
                       String& Reason) {
  try {
    Text = DecodeIDEText(Data, FileNameForMessages);
    return true;
  } catch (const EParserError& E) {
    Reason = E.GetMessage();
    return false;
  }
}

}  // namespace

bool ParsePackageDescription(const String& Text, const String& FileNameForMessages,
                             TPackageDescription& Out, String& Reason) {
  try {
    TIniText Ini = TIniText::Parse(Text, FileNameForMessages);
    const TIniEntry* Name = Ini.Find("Package", "Name");
    if (!Ini.FindSection("Package") || !Name || Name->Value.empty()) {
      Reason = FileNameForMessages + " is not a valid package: it has no [Package] Name.";
      return false;
    }
    Out.Name = Name->Value;
    Out.Description = Ini.Value("Package", "Description", "");
    if (!ReadFlag(Ini, "RunOnly", Out.RunOnly, Reason)) return false;
    if (!ReadFlag(Ini, "IDE", Out.IDE, Reason)) return false;
    TStringList Requires;
    Requires.SetCommaText(Ini.Value("Package", "Requires", ""));
    // Empty items in the comma list are skipped, so they do not become required packages without a
    // name.
    for (int I = 0; I < Requires.GetCount(); ++I)
      if (!Requires[I].empty()) Out.Requires.push_back(Requires[I]);
    return true;
  } catch (const EParserError& E) {
    Reason = E.GetMessage();
    return false;
  }
}

bool ReadPackageFile(const String& FileName, TPackageDescription& Out, String& Reason) {
  TBytes Data;
  try {
    if (!TryReadAllBytes(FileName, Data)) {
      Reason = "The specified module could not be found.";
      return false;
    }
  } catch (const Exception& E) {
    Reason = E.GetMessage();
    return false;
  }
  // The content decides which way is taken, not the file's extension.
  if (IsModuleImage(Data)) {
    std::vector<uint8_t> Info;
    if (!FindFileResourceData(FileName, RT_PACKAGEINFO, "PACKAGEINFO", Info)) {
      Reason = FileName + " is not a valid package: the module has no package information.";
      return false;
    }
    String Text;
    if (!DecodeDescription(TBytes(Info.begin(), Info.end()), FileName + " [PACKAGEINFO]", Text,
                           Reason) ||
        !ParsePackageDescription(Text, FileName + " [PACKAGEINFO]", Out, Reason))
      return false;
    // Set only after the resource has been parsed; the plain text way leaves IsModule untouched.
    Out.IsModule = true;
    return true;
  }
  String Text;
  return DecodeDescription(Data, FileName, Text, Reason) &&
         ParsePackageDescription(Text, FileName, Out, Reason);
}
