#pragma once
// The system's simple lower-case mapping of one character, for LowerCase (text
// that is shown, never compared; comparisons use UpperCaseOf). Not for callers
// outside the platform.
//   SystemLower(U'\u00C4') => U'\u00E4'
char32_t SystemLower(char32_t Cp);
