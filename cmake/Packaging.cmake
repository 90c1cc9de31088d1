# What a user gets: one folder to copy beside each calling script (the program's folder is the
# folder that holds the program, so it is never installed into a shared place such as
# /usr/bin), holding the program, the reference, the example callers and README.
#   Quillomar-<version>-windows.zip            (cpack in a mingw-w64 build)
#   Quillomar-<version>-linux-<processor>.tar.gz (cpack in a Linux build; needs Qt 6 installed,
#                                                 or runs without a display)
# scripts/package.sh builds both.
install(TARGETS Quillomar RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
install(DIRECTORY docs/ DESTINATION docs OPTIONAL)
install(DIRECTORY examples/ DESTINATION examples USE_SOURCE_PERMISSIONS)

set(CPACK_PACKAGE_NAME Quillomar)
set(CPACK_PACKAGE_VENDOR Quillomar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scrubs a block of text for a calling script")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(quillomar_package_system windows)
else()
  set(CPACK_GENERATOR TGZ)
  set(quillomar_package_system linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME Quillomar-${PROJECT_VERSION}-${quillomar_package_system})
# Unpacked, the package is one folder of that name: the program folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
