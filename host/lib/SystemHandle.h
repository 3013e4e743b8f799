#pragma once
// What the system opens a file or a lock as: a descriptor on Linux, a HANDLE on
// Windows (void *, so that no header of the host needs <windows.h>). A closed
// one holds NoSystemHandle; a Windows half turns the system's own failure
// values (INVALID_HANDLE_VALUE, or NULL for a mutex) into it where it opens.
#ifdef _WIN32
using TSystemHandle = void*;
inline constexpr TSystemHandle NoSystemHandle = nullptr;
#else
using TSystemHandle = int;
inline constexpr TSystemHandle NoSystemHandle = -1;
#endif
