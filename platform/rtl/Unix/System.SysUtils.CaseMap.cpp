// ICU's simple mapping stands in for the system's here.
#include "System.SysUtils.CaseMap.h"

#include <unicode/uchar.h>

char32_t SystemLower(char32_t Cp) {
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(Cp)));
}
