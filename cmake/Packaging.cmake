# What a user gets: one folder to copy beside each calling script (the program's folder is the
# folder that holds the program, so it is never installed into a shared place such as
# /usr/bin), holding the program, its documents, and the callers that run on its system:
#   Quillomar-<version>-windows.zip              Quillomar.exe, the batch and VBScript callers,
#                                                 every text with CR LF line ends (cpack in a
#                                                 mingw-w64 build)
#   Quillomar-<version>-linux-<processor>.tar.gz Quillomar, the shell and Python callers (cpack
#                                                 in a Linux build; needs Qt 6 installed, or runs
#                                                 without a display), and the library
#                                                 libquillomar.so with quillomar.h and its
#                                                 callers quillomar.py and scrub.c
# Both hold README.md, LICENSE, CHANGELOG.md, the reference docs/command-string.md and the
# example input examples/RawData.txt. scripts/package.sh builds both.
install(TARGETS Quillomar RUNTIME DESTINATION .)

set(quillomar_documents README.md LICENSE CHANGELOG.md docs/command-string.md
    examples/RawData.txt)
if(WIN32)
  # Notepad before Windows 10 and many Windows tools show a text with LF line ends as one long
  # line: the Windows package carries its texts with CR LF, written here from the repository's.
  set(quillomar_crlf_folder ${CMAKE_BINARY_DIR}/package-texts)
  foreach(document ${quillomar_documents})
    set(source ${PROJECT_SOURCE_DIR}/${document})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
    file(WRITE ${quillomar_crlf_folder}/${document} "${text}")
    get_filename_component(folder ${document} DIRECTORY)
    install(FILES ${quillomar_crlf_folder}/${document} DESTINATION ./${folder})
  endforeach()
  # Kept with CR LF in the repository already (examples/.gitattributes).
  install(FILES examples/calling-script.cmd examples/calling-script.vbs DESTINATION examples)
else()
  foreach(document ${quillomar_documents})
    get_filename_component(folder ${document} DIRECTORY)
    install(FILES ${document} DESTINATION ./${folder})
  endforeach()
  install(PROGRAMS examples/calling-script.sh examples/calling_script.py DESTINATION examples)
  # The library sits in the folder's top with its header; its callers look for it there
  # (quillomar.py is given the folder, scrub.c is built with -I.. -L..).
  if(TARGET quillomar)
    install(TARGETS quillomar LIBRARY DESTINATION .)
    install(FILES api/include/quillomar.h DESTINATION .)
    install(FILES examples/quillomar.py examples/scrub.c DESTINATION examples)
  endif()
endif()

set(CPACK_PACKAGE_NAME Quillomar)
set(CPACK_PACKAGE_VENDOR Quillomar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scrubs a block of text for a calling script")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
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
