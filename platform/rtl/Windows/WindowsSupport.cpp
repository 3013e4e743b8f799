/*
 * Converts text between UTF-8 and UTF-16 and turns Win32 error codes into messages. Both
 * conversions call the system twice, first to measure and then to fill a string of exactly that
 * size. The error lookup tries a fixed table first, then asks the system and passes its UTF-16
 * answer through the same conversion.
 */
#include "WindowsSupport.h"

namespace Win32 {

std::wstring Widen(const std::string& Text) {
  if (Text.empty()) return {};
  const int Size = static_cast<int>(Text.size());
  // The explicit length, instead of -1, keeps a terminating null out of the count and lets nulls
  // inside Text be converted like other characters.
  int N = MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, nullptr, 0);
  std::wstring Out(static_cast<size_t>(N), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, Out.data(), N);
  return Out;
}

std::string Narrow(const wchar_t* Text, size_t Length) {
  if (Length == 0) return {};
  const int Size = static_cast<int>(Length);
  int N = WideCharToMultiByte(CP_UTF8, 0, Text, Size, nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<size_t>(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text, Size, Out.data(), N, nullptr, nullptr);
  return Out;
}

std::string ErrorText(DWORD Error) {
  // The Linux build words the common failures as Windows does; the rest take
  // the system's own text in English.
  switch (Error) {
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return "The system cannot find the path specified";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return "Access is denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "There is not enough space on the disk";
    case ERROR_FILENAME_EXCED_RANGE:
      return "The filename or extension is too long";
    default:
      break;
  }
  wchar_t* Buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer through this argument,
  // hence the cast of &Buffer and the LocalFree below. IGNORE_INSERTS leaves placeholders such as
  // %1 unexpanded, as no arguments are passed.
  DWORD N = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, Error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::string Text = N != 0 && Buffer != nullptr ? Narrow(Buffer, N) : "";
  if (Buffer != nullptr) LocalFree(Buffer);
  while (!Text.empty() &&
         (Text.back() == '\n' || Text.back() == '\r' || Text.back() == '.' || Text.back() == ' '))
    Text.pop_back();
  // Reached with empty text when the system has no message for the code: 99999 would give "Error
  // 99999".
  return Text.empty() ? "Error " + std::to_string(Error) : Text;
}

}  // namespace Win32
