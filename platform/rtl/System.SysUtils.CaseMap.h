#pragma once
// The system's simple case mapping of one character, under the portable string
// functions (UpperCase, SameText, ...). Not for callers outside the platform.
//   SystemUpper(U'a') => U'A' ; SystemLower(U'\u00C4') => U'\u00E4'
char32_t SystemUpper(char32_t Cp);
char32_t SystemLower(char32_t Cp);
