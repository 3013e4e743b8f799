#pragma once
// Data of the kinds other than a string, as a .reg file spells it and as the
// system's registry holds it: a registry type and its bytes. The .reg reader
// and the Windows registry read and write the text through these, so that a
// value goes into the system's registry and comes back as the same text.
//   "dword:0000002a"     <=> REG_DWORD,     {2a,00,00,00}
//   "hex:01,ff"          <=> REG_BINARY,    {01,ff}
//   "hex(2):25,00,00,00" <=> REG_EXPAND_SZ, {25,00,00,00}
//   "hex(7):61,00,00,00" <=> REG_MULTI_SZ,  {61,00,00,00}
// Not for callers outside the platform.
#include <cstdint>
#include <optional>

#include "System.Win.Registry.h"

namespace Registry::Detail {

constexpr uint32_t RegSz = 1;
constexpr uint32_t RegBinary = 3;
constexpr uint32_t RegDword = 4;

// How the text names the type: "dword:", "hex:" (REG_BINARY), "hex(T):".
enum class TDataSpelling { Dword, Hex, TypedHex };

struct TTypedData {
  TDataSpelling Spelling = TDataSpelling::Hex;
  uint32_t Type = RegBinary;
  TBytes Bytes;  // a dword's four bytes little-endian, as the registry keeps them
};

// Reads "dword:" with one to eight hex digits, or "hex:" or "hex(T):" with a
// list of two-digit hex bytes separated by commas (blanks between them, and a
// comma at the end, allowed), in either case. nullopt with the Reason, worded
// for a line of a .reg file, when it is neither.
//   "DWORD:2a" => {Dword, 4, {2a,00,00,00}} ; "hex(0002):25, 00" => {TypedHex, 2, {25,00}}
std::optional<TTypedData> ParseTypedData(const String& Text, String& Reason);

// The text as the .reg writer puts it: eight digits after "dword:", bytes in
// lower case separated by commas, T without leading zeros.
//   {TypedHex, 0x0b, {01}} => "hex(b):01"
String FormatTypedData(const TTypedData& Data);

// What the registry's type and bytes read as, in the spelling regedit exports
// them in: "dword:" for a REG_DWORD of four bytes, "hex:" for REG_BINARY,
// "hex(T):" for any other. A file's "hex(4):" of four bytes and its "hex(3):"
// so come back as "dword:" and "hex:", the same data.
TTypedData TypedDataFromRegistry(uint32_t Type, TBytes Bytes);

}  // namespace Registry::Detail
