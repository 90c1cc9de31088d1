# What the two mingw-w64 toolchain files share: the compilers of one Debian mingw-w64 target,
# named by QUILLOMAR_MINGW_PREFIX (x86_64-w64-mingw32 or i686-w64-mingw32), which the including
# file sets with CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QUILLOMAR_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QUILLOMAR_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${QUILLOMAR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLOMAR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to copy into a folder: the C++ runtime, libgcc and winpthread are linked in, so
# neither the program nor quillomar.dll needs a DLL beside it (scripts/lib/check-dll.py checks
# that each imports only the system's DLLs).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

set(QUILLOMAR_WITH_QT OFF CACHE BOOL "" FORCE)
set(QUILLOMAR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
