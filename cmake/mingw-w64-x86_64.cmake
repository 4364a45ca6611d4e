# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix);
# tests run under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
# Debian's wine64 has no preloader: it is a program loaded at 0x7d000000, and the kernel starts
# its heap at a random place up to 1 GiB past its end. Where the heap, which the C library has
# grown by then, covers 0x7ffe0000, wine cannot map the shared user data there, and the program
# ends before it runs, with status 1 and, with WINEDEBUG=-all, silently ("failed to map the
# shared user data: c0000018"): one start in about 5,000, a failed suite run in a few dozen.
# setarch -R starts wine with the address space laid out without randomness, the heap just past
# the program.
find_program(OSTREVAN_SETARCH setarch NO_CMAKE_FIND_ROOT_PATH)
if(WINE64 AND OSTREVAN_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTREVAN_SETARCH} x86_64 -R ${WINE64})
elseif(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()
