# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (gcc, POSIX threads).
# The programs and DLLs run on Windows, or here under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORAN_MINGW_TRIPLET}-windres)

# Libraries and headers come from the cross sysroot only (host/program takes
# the header-only CLI11 from the build machine on its own).
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime DLLs every module of the process shares, so that exceptions,
# strings and the heap cross module boundaries as they do with the Linux build.
# The build copies them beside the programs.
set(VELMORAN_MINGW_RUNTIME_DLLS
    /usr/lib/gcc/${VELMORAN_MINGW_TRIPLET}/12-posix/libstdc++-6.dll
    /usr/lib/gcc/${VELMORAN_MINGW_TRIPLET}/12-posix/libgcc_s_seh-1.dll
    /usr/${VELMORAN_MINGW_TRIPLET}/lib/libwinpthread-1.dll)

# Tests and build steps that run a built program do it under Wine, in a Wine
# prefix of the build tree's own (see WineRun.sh).
find_program(VELMORAN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VELMORAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /bin/sh ${CMAKE_CURRENT_LIST_DIR}/WineRun.sh ${VELMORAN_WINE})
endif()
