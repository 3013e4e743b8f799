// Text encodings through the system's own conversions: MultiByteToWideChar and
// WideCharToMultiByte, the calls the platform's string classes make.
#include "System.SysUtils.Encoding.h"

#include "System.SysUtils.Encoding.Internal.h"
#include "System.SysUtils.Strings.h"
#include "WindowsSupport.h"

namespace {

std::wstring BytesToWide(UINT CodePage, const uint8_t* Data, size_t Size) {
  if (Size == 0) return {};
  // Without MB_ERR_INVALID_CHARS a malformed sequence becomes U+FFFD (or the
  // code page's default character) instead of failing the whole text.
  const char* Source = reinterpret_cast<const char*>(Data);
  const int Length = static_cast<int>(Size);
  int N = MultiByteToWideChar(CodePage, 0, Source, Length, nullptr, 0);
  if (N <= 0) throw EEncodingError(Format("Text cannot be decoded (error %lu)", GetLastError()));
  std::wstring Out(static_cast<size_t>(N), L'\0');
  MultiByteToWideChar(CodePage, 0, Source, Length, Out.data(), N);
  return Out;
}

// UTF-16 read by hand: the system has no code page for UTF-16. An odd trailing
// byte and an unpaired surrogate become U+FFFD, as the UTF-8 side does.
std::wstring Utf16BytesToWide(const uint8_t* Data, size_t Size, bool BigEndian) {
  std::wstring Units;
  Units.reserve(Size / 2 + 1);
  for (size_t I = 0; I + 1 < Size; I += 2) {
    const unsigned Lo = BigEndian ? Data[I + 1] : Data[I];
    const unsigned Hi = BigEndian ? Data[I] : Data[I + 1];
    Units.push_back(static_cast<wchar_t>(Lo | Hi << 8));
  }
  if (Size % 2 != 0) Units.push_back(0xFFFD);
  std::wstring Out;
  Out.reserve(Units.size());
  for (size_t I = 0; I < Units.size(); ++I) {
    const wchar_t U = Units[I];
    if (U >= 0xD800 && U <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 &&
        Units[I + 1] <= 0xDFFF) {
      Out.push_back(U);
      Out.push_back(Units[++I]);
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      Out.push_back(0xFFFD);
    } else {
      Out.push_back(U);
    }
  }
  return Out;
}

}  // namespace

bool SystemKnowsCodePage(int CodePage) {
  CPINFO Info;
  return GetCPInfo(static_cast<UINT>(CodePage), &Info) != 0;
}

String DecodeAs(const TBytes& Data, size_t Offset, TTextEncoding Encoding) {
  if (Offset >= Data.size()) return {};
  const uint8_t* Start = Data.data() + Offset;
  const size_t Size = Data.size() - Offset;
  switch (Encoding) {
    case TTextEncoding::Ansi:
      return Win32::Narrow(
          BytesToWide(static_cast<UINT>(AnsiCodePageSetting().load()), Start, Size));
    case TTextEncoding::Utf8:
      return Win32::Narrow(BytesToWide(CP_UTF8, Start, Size));
    case TTextEncoding::Utf16LE:
      return Win32::Narrow(Utf16BytesToWide(Start, Size, false));
    case TTextEncoding::Utf16BE:
      return Win32::Narrow(Utf16BytesToWide(Start, Size, true));
  }
  return {};
}

bool IsValidUtf8(const TBytes& Data) {
  if (Data.empty()) return true;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                             reinterpret_cast<const char*>(Data.data()),
                             static_cast<int>(Data.size()), nullptr, 0) > 0;
}

TBytes EncodeAnsi(const String& Text) {
  const std::wstring Wide = Win32::Widen(Text);
  if (Wide.empty()) return {};
  const UINT CodePage = static_cast<UINT>(AnsiCodePageSetting().load());
  // Best-fit approximations ("Ā" as "A") would change what the user typed
  // without telling; '?' at least shows that something was lost. UTF-8 takes
  // neither the flag nor a default character.
  const bool Utf8 = CodePage == CP_UTF8;
  const DWORD Flags = Utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* Default = Utf8 ? nullptr : "?";
  const int Length = static_cast<int>(Wide.size());
  int N = WideCharToMultiByte(CodePage, Flags, Wide.data(), Length, nullptr, 0, Default, nullptr);
  if (N <= 0) throw EEncodingError(Format("Text cannot be encoded (error %lu)", GetLastError()));
  TBytes Out(static_cast<size_t>(N));
  WideCharToMultiByte(CodePage, Flags, Wide.data(), Length, reinterpret_cast<char*>(Out.data()), N,
                      Default, nullptr);
  return Out;
}

TBytes EncodeUtf16LEWithBom(const String& Text) {
  const std::wstring Wide = Win32::Widen(Text);
  TBytes Out;
  Out.reserve(2 + Wide.size() * 2);
  Out.push_back(0xFF);
  Out.push_back(0xFE);
  for (wchar_t U : Wide) {
    Out.push_back(static_cast<uint8_t>(U & 0xFF));
    Out.push_back(static_cast<uint8_t>(U >> 8));
  }
  return Out;
}
