# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix-threads
# compilers, which have std::thread), linked statically so that the .exe
# files need no DLL beside them; the tests run under wine.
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
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# printf's %zu and %lld as the C standard has them, not as msvcrt.dll does.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 FOLIO_PRINTF_ARCHETYPE=gnu_printf)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
