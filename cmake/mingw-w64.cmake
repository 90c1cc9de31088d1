# Cross-builds the native Windows program (64-bit) with Debian's mingw-w64 compilers:
#   cmake --preset windows     (build-windows/exe; CMakePresets.json names this file)
# The program stands on the Win32 API there, so neither Qt nor the tests (they drive Linux
# processes) are built; scripts/test-windows.sh tests the program under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLOMAR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLOMAR_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QUILLOMAR_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${QUILLOMAR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLOMAR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to copy into a program folder: the C++ runtime is linked in, no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(QUILLOMAR_WITH_QT OFF CACHE BOOL "" FORCE)
set(QUILLOMAR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
