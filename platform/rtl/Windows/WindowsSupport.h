#pragma once
// What the Win32 implementations of the platform share. Include it after the
// platform's own headers: <windows.h> turns names such as DeleteFile and
// LoadImage into macros for its A/W pairs, which would rename the platform's
// functions of the same names; those macros are taken back here, and the Win32
// code calls the W functions by their full names.
#include <string>

// winver.h has a VS_FIXEDFILEINFO of its own, the same layout as ours, and
// winuser.h a DestroyIcon for its icons, which the platform's are not.
#define VS_FIXEDFILEINFO Win32_VS_FIXEDFILEINFO
#define DestroyIcon Win32_DestroyIcon
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef VS_FIXEDFILEINFO
#undef DestroyIcon

#undef DeleteFile
#undef GetModuleFileName
#undef LoadImage
#undef GetFileVersionInfo
#undef GetFileVersionInfoSize
#undef VerQueryValue
#undef GetEnvironmentVariable
#undef SetEnvironmentVariable
#undef GetCurrentDirectory
#undef SetCurrentDirectory
#undef CreateDirectory
#undef RemoveDirectory
#undef MoveFile
#undef CopyFile
#undef FindResource
#undef LoadLibrary
#undef LoadString
#undef CharUpper
#undef CharLower
#undef CompareString
#undef FormatMessage
#undef GetFileAttributes

namespace Win32 {

// UTF-8 to UTF-16 and back; malformed UTF-8 and unpaired surrogates become
// U+FFFD, as the system's own conversion makes them.
std::wstring Widen(const std::string& Text);
std::string Narrow(const wchar_t* Text, size_t Length);
inline std::string Narrow(const std::wstring& Text) { return Narrow(Text.data(), Text.size()); }
// The system's message for an error code, without the trailing period and line
// break, in the wording of the Linux build's messages.
std::string ErrorText(DWORD Error);

}  // namespace Win32
