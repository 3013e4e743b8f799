#pragma once
// The one case mapping of the runtime: Windows' simple upper-case mapping of
// the BMP, the table CharUpperBuffW applies and the one NTFS, the registry and
// CompareStringOrdinal(..., TRUE) compare names by. It is data measured on
// Win32 (System.SysUtils.CaseTable.inc), not ICU's mapping, which upper-cases
// some 27 BMP letters Windows leaves alone (U+0131, U+017F, U+00B5, U+03C2,
// the title-case digraphs, ...). Code points outside the BMP map to
// themselves, as Windows compares UTF-16 units one by one.
//   UpperCaseOf(U'a') => U'A' ; UpperCaseOf(U'\u0131') => U'\u0131'
#include <cstdint>

char32_t UpperCaseOf(char32_t CodePoint);
