/*
 * Brings file names to one form; IDEFileName trims first, so that surrounding blanks cannot hide
 * the quotes.
 */
#include "IDEFileName.h"

String WindowsSeparators(String Path) {
  for (char& C : Path)
    if (C == '/') C = '\\';
  return Path;
}

String IDEFileName(const String& Text) { return WindowsSeparators(AnsiDequotedStr(Trim(Text))); }
