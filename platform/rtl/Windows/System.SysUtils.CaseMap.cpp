// CharUpperBuffW and CharLowerBuffW themselves: on Windows the one case
// mapping is the system's, the table the Linux build ships is measured from.
// They map UTF-16 units one by one, so a character beyond the BMP keeps its
// case, as the table has it.
#include "System.SysUtils.CaseMap.h"

#include "System.SysUtils.CaseTable.h"
#include "WindowsSupport.h"

namespace {

char32_t MapUnit(char32_t Cp, DWORD(WINAPI* Map)(LPWSTR, DWORD)) {
  if (Cp > 0xFFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return Cp;
  wchar_t Unit = static_cast<wchar_t>(Cp);
  Map(&Unit, 1);
  return static_cast<char32_t>(Unit);
}

}  // namespace

char32_t UpperCaseOf(char32_t CodePoint) { return MapUnit(CodePoint, CharUpperBuffW); }

char32_t SystemLower(char32_t Cp) { return MapUnit(Cp, CharLowerBuffW); }
