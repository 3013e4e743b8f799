// CharUpperBuffW and CharLowerBuffW: the mapping the platform's own UpperCase
// and the file system's name comparison use. They map UTF-16 units one by one,
// so a character beyond the BMP keeps its case, as on Windows.
#include "System.SysUtils.CaseMap.h"

#include "WindowsSupport.h"

namespace {

char32_t MapUnit(char32_t Cp, DWORD (*Map)(LPWSTR, DWORD)) {
  if (Cp > 0xFFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return Cp;
  wchar_t Unit = static_cast<wchar_t>(Cp);
  Map(&Unit, 1);
  return static_cast<char32_t>(Unit);
}

}  // namespace

char32_t SystemUpper(char32_t Cp) { return MapUnit(Cp, CharUpperBuffW); }

char32_t SystemLower(char32_t Cp) { return MapUnit(Cp, CharLowerBuffW); }
