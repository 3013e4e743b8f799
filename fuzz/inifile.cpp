// A settings file is hand-edited text from anywhere: whatever its bytes, reading
// it gives sections and lines (never a crash or a hang), and every line read is
// trimmed and never a comment, a blank or a section header.
#include <cstdint>
#include <cstdlib>

#include "System.IniFiles.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemIniFile Ini;
  Ini.SetText(DecodeText(TBytes(Data, Data + Size)));
  TStringList Sections;
  Ini.ReadSections(Sections);
  for (int S = 0; S < Sections.GetCount(); ++S) {
    TStringList Lines;
    Ini.ReadSectionValues(Sections.Get(S), Lines);
    for (int I = 0; I < Lines.GetCount(); ++I) {
      const String Line = Lines.Get(I);
      if (Line.empty() || Line != Trim(Line) || Line[0] == ';') std::abort();
      if (Line.front() == '[' && Line.back() == ']') std::abort();
    }
    Ini.ReadString(Sections.Get(S), "DefaultPath", "");
  }
  return 0;
}
