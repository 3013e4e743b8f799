#pragma once
// Text encodings at the file boundary. Inside, text is UTF-8; files are read by
// byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE) or else in the ANSI code page.
#include <cstdint>
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;
using TBytes = std::vector<uint8_t>;

// The system's ANSI code page (1252 unless the host sets another).
void SetAnsiCodePage(int CodePage);
int GetAnsiCodePage();

// Decodes by byte-order mark, else the ANSI code page. Malformed input never
// fails: bad sequences become U+FFFD.
String DecodeText(const TBytes& Data);
// ANSI code page, no mark; a character the code page lacks becomes '?'.
TBytes EncodeAnsi(const String& Text);
// UTF-16 LE with a byte-order mark.
TBytes EncodeUtf16LEWithBom(const String& Text);
