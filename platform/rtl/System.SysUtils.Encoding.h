#pragma once
// Text encodings at the file boundary. Inside, text is UTF-8; files are read by
// byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE) or else in the ANSI code page.
// The conversions are ICU's, so every code page Windows has is available.
#include <cstdint>
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;
using TBytes = std::vector<uint8_t>;

// The system's ANSI code page (1252 unless the host sets another). Raises
// EEncodingError("Code page N is not supported") for one ICU does not know,
// leaving the earlier code page in force.
void SetAnsiCodePage(int CodePage);
int GetAnsiCodePage();

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
// The encoding a byte-order mark at the start selects, and the mark's length;
// Ansi and 0 when there is none.
//   {EF BB BF 'a'} => Utf8, 3 ; {FF FE} => Utf16LE, 2 ; {'a'} => Ansi, 0
TTextEncoding DetectBom(const TBytes& Data, size_t& BomLength);

// Decodes by byte-order mark, else the ANSI code page. Malformed input never
// fails: bad sequences (invalid UTF-8, an odd trailing byte of UTF-16, an
// unpaired surrogate) become U+FFFD.
String DecodeText(const TBytes& Data);
// Decodes Data from Offset on in the given encoding, with the same repairs.
String DecodeAs(const TBytes& Data, size_t Offset, TTextEncoding Encoding);
// True when Data holds nothing but well-formed UTF-8.
bool IsValidUtf8(const TBytes& Data);

// ANSI code page, no mark; a character the code page lacks becomes '?', as
// Windows writes it. Nothing is approximated: "Ā" is '?', not 'A'.
TBytes EncodeAnsi(const String& Text);
// UTF-16 LE with a byte-order mark.
TBytes EncodeUtf16LEWithBom(const String& Text);
