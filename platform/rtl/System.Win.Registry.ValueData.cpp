/*
 * Turns the non-string data of a .reg line into a registry type with its bytes, and back into
 * text. ParseTypedData lowercases its input first, so prefixes and digits match in either case,
 * and hands the byte list to ParseHexBytes. FormatTypedData goes the other way and picks the
 * prefix from Spelling, not from Type; TypedDataFromRegistry chooses that spelling for a bare type
 * and bytes. Malformed text gives nullopt with Reason set, not an exception.
 */
#include "System.Win.Registry.ValueData.h"

#include <cctype>
#include <cstdio>

#include "System.SysUtils.Strings.h"

namespace Registry::Detail {

namespace {

// Runs before each std::stoul here: it rules out the sign, blanks and "0x" that stoul would
// accept, and the length cap keeps the number within a byte (2 digits) or 32 bits (8).
bool IsHexDigits(const String& S, size_t MaxLength) {
  if (S.empty() || S.size() > MaxLength) return false;
  for (char C : S) {
    if (!std::isxdigit(static_cast<unsigned char>(C))) return false;
  }
  return true;
}

String Lower(String S) {
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

// The bytes of "01,02, ff": false when malformed.
bool ParseHexBytes(const String& List, TBytes& Bytes) {
  Bytes.clear();
  String Compact;
  for (char C : List) {
    if (C != ' ' && C != '\t') Compact += C;
  }
  // An empty list is valid: "hex:" is a value of zero bytes.
  if (Compact.empty()) return true;
  if (Compact.back() == ',') Compact.pop_back();  // regedit may leave one at a break
  for (const String& Piece : SplitString(Compact, ',')) {
    if (!IsHexDigits(Piece, 2)) return false;
    Bytes.push_back(static_cast<uint8_t>(std::stoul(Piece, nullptr, 16)));
  }
  return true;
}

String HexList(const TBytes& Bytes) {
  String S;
  S.reserve(Bytes.size() * 3);
  char Buf[4];
  for (size_t I = 0; I < Bytes.size(); ++I) {
    std::snprintf(Buf, sizeof Buf, "%02x", Bytes[I]);
    if (I) S += ',';
    S += Buf;
  }
  return S;
}

// Missing high bytes count as zero and bytes past the fourth are ignored: {2a,01} gives
// 0x0000012a.
uint32_t DwordOf(const TBytes& Bytes) {
  uint32_t Value = 0;
  for (size_t I = 0; I < 4 && I < Bytes.size(); ++I) Value |= uint32_t{Bytes[I]} << (8 * I);
  return Value;
}

}  // namespace

std::optional<TTypedData> ParseTypedData(const String& Text, String& Reason) {
  const String Low = Lower(Text);
  TTypedData Data;
  if (Low.rfind("dword:", 0) == 0) {
    const String Digits = Trim(Low.substr(6));
    if (!IsHexDigits(Digits, 8)) {
      Reason = "a dword value needs one to eight hex digits";
      return std::nullopt;
    }
    const uint32_t Value = static_cast<uint32_t>(std::stoul(Digits, nullptr, 16));
    Data.Spelling = TDataSpelling::Dword;
    Data.Type = RegDword;
    // Lowest byte first, the order DwordOf reads: 0x12345678 is kept as 78,56,34,12.
    for (int I = 0; I < 4; ++I) Data.Bytes.push_back(static_cast<uint8_t>(Value >> (8 * I)));
    return Data;
  }
  // Index of the colon before the byte list. For "hex:" the defaults of TTypedData (Hex,
  // RegBinary) stand; "hex(2):25" has Close at 5, so Colon becomes 6 and the bytes start at 7.
  size_t Colon = 3;
  if (Low.rfind("hex:", 0) != 0) {
    if (Low.rfind("hex(", 0) != 0) {
      Reason = "the value's data is neither a quoted string, dword: nor hex:";
      return std::nullopt;
    }
    const size_t Close = Low.find("):", 4);
    if (Close == String::npos || !IsHexDigits(Low.substr(4, Close - 4), 8)) {
      Reason = "a hex value needs its type as hex(N):";
      return std::nullopt;
    }
    Data.Spelling = TDataSpelling::TypedHex;
    Data.Type = static_cast<uint32_t>(std::stoul(Low.substr(4, Close - 4), nullptr, 16));
    Colon = Close + 1;
  }
  if (!ParseHexBytes(Low.substr(Colon + 1), Data.Bytes)) {
    Reason = "hex data must be two-digit hex bytes separated by commas";
    return std::nullopt;
  }
  return Data;
}

String FormatTypedData(const TTypedData& Data) {
  switch (Data.Spelling) {
    case TDataSpelling::Dword:
      return Format("dword:%08x", DwordOf(Data.Bytes));
    case TDataSpelling::Hex:
      return "hex:" + HexList(Data.Bytes);
    case TDataSpelling::TypedHex:
      break;
  }
  return Format("hex(%x):", Data.Type) + HexList(Data.Bytes);
}

TTypedData TypedDataFromRegistry(uint32_t Type, TBytes Bytes) {
  TTypedData Data;
  Data.Type = Type;
  // A REG_DWORD of any other length stays "hex(4):", because "dword:" is written with eight digits
  // and would lose the length.
  if (Type == RegDword && Bytes.size() == 4) {
    Data.Spelling = TDataSpelling::Dword;
  } else if (Type == RegBinary) {
    Data.Spelling = TDataSpelling::Hex;
  } else {
    Data.Spelling = TDataSpelling::TypedHex;
  }
  Data.Bytes = std::move(Bytes);
  return Data;
}

}  // namespace Registry::Detail
