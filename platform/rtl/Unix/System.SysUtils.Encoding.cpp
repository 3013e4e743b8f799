// The conversions through ICU, which knows every code page Windows has.
#include "System.SysUtils.Encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <atomic>
#include <memory>

#include "System.SysUtils.Encoding.Internal.h"
#include "System.SysUtils.Strings.h"

namespace {

struct TConverterCloser {
  void operator()(UConverter* C) const { ucnv_close(C); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// ICU knows the Windows code pages as "windows-N" (which also covers 65001,
// UTF-8) and the older DOS and IBM ones as "cpN".
TConverter OpenCodePage(int CodePage) {
  for (const String& Name :
       {"windows-" + std::to_string(CodePage), "cp" + std::to_string(CodePage)}) {
    UErrorCode Error = U_ZERO_ERROR;
    TConverter C(ucnv_open(Name.c_str(), &Error));
    if (U_SUCCESS(Error) && C) return C;
  }
  return nullptr;
}

TConverter OpenConverter(const char* Name) {
  UErrorCode Error = U_ZERO_ERROR;
  TConverter C(ucnv_open(Name, &Error));
  if (U_FAILURE(Error) || !C)
    throw EEncodingError(Format("The %s converter is not available", Name));
  return C;
}

TConverter OpenAnsi() {
  const int CodePage = AnsiCodePageSetting().load();
  TConverter C = OpenCodePage(CodePage);
  if (!C) throw EEncodingError(Format("Code page %d is not supported", CodePage));
  return C;
}

std::u16string ToUtf16(UConverter* C, const uint8_t* Data, size_t Size) {
  if (Size == 0) return {};
  // ICU's default callback substitutes U+FFFD for what it cannot decode, including
  // a sequence cut off at the end, so no input is ever refused.
  const char* Source = reinterpret_cast<const char*>(Data);
  std::u16string Out(Size + 16, u'\0');
  UErrorCode Error = U_ZERO_ERROR;
  int32_t N = ucnv_toUChars(C, Out.data(), static_cast<int32_t>(Out.size()), Source,
                            static_cast<int32_t>(Size), &Error);
  if (Error == U_BUFFER_OVERFLOW_ERROR) {
    Out.assign(static_cast<size_t>(N) + 1, u'\0');
    Error = U_ZERO_ERROR;
    ucnv_reset(C);
    N = ucnv_toUChars(C, Out.data(), static_cast<int32_t>(Out.size()), Source,
                      static_cast<int32_t>(Size), &Error);
  }
  if (U_FAILURE(Error))
    throw EEncodingError(Format("Text cannot be decoded (%s)", u_errorName(Error)));
  Out.resize(static_cast<size_t>(N));
  return Out;
}

String Utf16ToUtf8(const std::u16string& Text) {
  if (Text.empty()) return {};
  String Out(Text.size() * 3 + 1, '\0');
  UErrorCode Error = U_ZERO_ERROR;
  int32_t N = 0;
  // An unpaired surrogate that slipped through becomes U+FFFD here.
  u_strToUTF8WithSub(Out.data(), static_cast<int32_t>(Out.size()), &N, Text.data(),
                     static_cast<int32_t>(Text.size()), 0xFFFD, nullptr, &Error);
  if (U_FAILURE(Error))
    throw EEncodingError(Format("Text cannot be converted (%s)", u_errorName(Error)));
  Out.resize(static_cast<size_t>(N));
  return Out;
}

std::u16string Utf8ToUtf16(const String& Text) {
  if (Text.empty()) return {};
  std::u16string Out(Text.size() + 1, u'\0');
  UErrorCode Error = U_ZERO_ERROR;
  int32_t N = 0;
  u_strFromUTF8WithSub(Out.data(), static_cast<int32_t>(Out.size()), &N, Text.data(),
                       static_cast<int32_t>(Text.size()), 0xFFFD, nullptr, &Error);
  if (U_FAILURE(Error))
    throw EEncodingError(Format("Text cannot be converted (%s)", u_errorName(Error)));
  Out.resize(static_cast<size_t>(N));
  return Out;
}

// ICU's own substitution skips "default ignorable" characters (U+FEFF, U+200B,
// tag characters, ...) that the code page lacks, so they would vanish from a
// saved file without a trace, and an entry behind one could turn into a
// comment on the next load. Windows writes '?' for them like for any other
// character it cannot represent, and so do we.
void SubstituteEveryUnmappable(const void*, UConverterFromUnicodeArgs* Args, const UChar*, int32_t,
                               UChar32, UConverterCallbackReason Reason, UErrorCode* Error) {
  if (Reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  *Error = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(Args, 0, Error);
}

}  // namespace

bool SystemKnowsCodePage(int CodePage) { return OpenCodePage(CodePage) != nullptr; }

String DecodeAs(const TBytes& Data, size_t Offset, TTextEncoding Encoding) {
  if (Offset >= Data.size()) return {};
  TConverter C;
  switch (Encoding) {
    case TTextEncoding::Ansi:
      C = OpenAnsi();
      break;
    case TTextEncoding::Utf8:
      C = OpenConverter("UTF-8");
      break;
    case TTextEncoding::Utf16LE:
      C = OpenConverter("UTF-16LE");
      break;
    case TTextEncoding::Utf16BE:
      C = OpenConverter("UTF-16BE");
      break;
  }
  return Utf16ToUtf8(ToUtf16(C.get(), Data.data() + Offset, Data.size() - Offset));
}

bool IsValidUtf8(const TBytes& Data) {
  const int32_t Size = static_cast<int32_t>(Data.size());
  int32_t I = 0;
  while (I < Size) {
    UChar32 Cp;
    U8_NEXT(Data.data(), I, Size, Cp);
    if (Cp < 0) return false;
  }
  return true;
}

TBytes EncodeAnsi(const String& Text) {
  const std::u16string Wide = Utf8ToUtf16(Text);
  if (Wide.empty()) return {};
  TConverter C = OpenAnsi();
  UErrorCode Error = U_ZERO_ERROR;
  ucnv_setSubstChars(C.get(), "?", 1, &Error);
  // Best-fit approximations ("Ā" as "A") would change what the user typed
  // without telling; '?' at least shows that something was lost.
  ucnv_setFallback(C.get(), false);
  Error = U_ZERO_ERROR;
  ucnv_setFromUCallBack(C.get(), SubstituteEveryUnmappable, nullptr, nullptr, nullptr, &Error);
  Error = U_ZERO_ERROR;
  // A double-byte code page needs at most two bytes per UTF-16 unit.
  TBytes Out(Wide.size() * 4 + 16);
  int32_t N = ucnv_fromUChars(C.get(), reinterpret_cast<char*>(Out.data()),
                              static_cast<int32_t>(Out.size()), Wide.data(),
                              static_cast<int32_t>(Wide.size()), &Error);
  if (U_FAILURE(Error))
    throw EEncodingError(Format("Text cannot be encoded (%s)", u_errorName(Error)));
  Out.resize(static_cast<size_t>(N));
  return Out;
}

TBytes EncodeUtf16LEWithBom(const String& Text) {
  const std::u16string Wide = Utf8ToUtf16(Text);
  TBytes Out;
  Out.reserve(2 + Wide.size() * 2);
  Out.push_back(0xFF);
  Out.push_back(0xFE);
  for (char16_t U : Wide) {
    Out.push_back(static_cast<uint8_t>(U & 0xFF));
    Out.push_back(static_cast<uint8_t>(U >> 8));
  }
  return Out;
}
