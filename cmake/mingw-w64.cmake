# Cross-builds the native Windows program and quillomar.dll (64-bit) with Debian's mingw-w64
# compilers:
#   cmake --preset windows     (build-windows/exe; CMakePresets.json names this file)
# The program stands on the Win32 API there, so neither Qt nor the tests (they drive Linux
# processes) are built; scripts/test-windows.sh tests the program and the DLL under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLOMAR_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
