# The product is for 32-bit Windows, because FDT 1.2 frames are 32-bit processes.
# WINDOWS_BITS=64 serves the tests on machines whose kernel runs no 32-bit programs.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WINDOWS_BITS)
if(WINDOWS_BITS EQUAL 64)
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
    set(WINE_MODULES_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
else()
    set(CMAKE_SYSTEM_PROCESSOR i686)
    set(WINE_MODULES_DIR /usr/lib/i386-linux-gnu/wine/i386-windows)
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine)
