// The portable part of the text encodings: the byte-order marks and the ANSI
// code page in force. The conversions themselves are the system's
// (Unix/: ICU, Windows/: MultiByteToWideChar and WideCharToMultiByte).
#include "System.SysUtils.Encoding.h"

#include "System.SysUtils.Encoding.Internal.h"
#include "System.SysUtils.Strings.h"

std::atomic<int>& AnsiCodePageSetting() {
  static std::atomic<int> CodePage{1252};
  return CodePage;
}

void SetAnsiCodePage(int CodePage) {
  if (CodePage <= 0 || !SystemKnowsCodePage(CodePage))
    throw EEncodingError(Format("Code page %d is not supported", CodePage));
  AnsiCodePageSetting() = CodePage;
}

int GetAnsiCodePage() { return AnsiCodePageSetting().load(); }

TTextEncoding DetectBom(const TBytes& Data, size_t& BomLength) {
  if (Data.size() >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) {
    BomLength = 3;
    return TTextEncoding::Utf8;
  }
  if (Data.size() >= 2 && Data[0] == 0xFF && Data[1] == 0xFE) {
    BomLength = 2;
    return TTextEncoding::Utf16LE;
  }
  if (Data.size() >= 2 && Data[0] == 0xFE && Data[1] == 0xFF) {
    BomLength = 2;
    return TTextEncoding::Utf16BE;
  }
  BomLength = 0;
  return TTextEncoding::Ansi;
}

String DecodeText(const TBytes& Data) {
  size_t BomLength = 0;
  const TTextEncoding Encoding = DetectBom(Data, BomLength);
  return DecodeAs(Data, BomLength, Encoding);
}
