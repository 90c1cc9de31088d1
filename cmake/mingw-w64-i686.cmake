# Cross-builds the 32-bit quillomar.dll, for 32-bit Office and other 32-bit callers, with
# Debian's i686 mingw-w64 compilers:
#   cmake --preset windows32   (build-windows/exe32; only the library and what tests it)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLOMAR_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# The engine's SSE2 scans: every processor that runs a Windows of today has SSE2 (Windows 8 and
# Office 2013 need it). A 32-bit caller such as VBA may call in with the stack aligned to only
# 4 bytes, so functions that keep 16-byte values on the stack realign it themselves.
set(CMAKE_C_FLAGS_INIT "-msse2 -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mstackrealign")
