# What a user gets: one folder to copy beside each calling script (the program's folder is the
# folder that holds the program, so it is never installed into a shared place such as
# /usr/bin), holding the program, its documents, and the callers that run on its system, and the
# library with its header and its callers:
#   Quillomar-<version>-windows.zip              Quillomar.exe, the batch and VBScript callers,
#                                                 x64/quillomar.dll and x86/quillomar.dll (for
#                                                 64- and 32-bit callers) with quillomar.h and
#                                                 the callers Quillomar.bas, quillomar.py and
#                                                 scrub.c, every text
#                                                 with CR LF line ends (cpack in a mingw-w64
#                                                 build; the 32-bit DLL comes from a build of its
#                                                 own, named by QUILLOMAR_X86_LIBRARY)
#   Quillomar-<version>-linux-<processor>.tar.gz Quillomar, the shell and Python callers (cpack
#                                                 in a Linux build; needs Qt 6 installed, or runs
#                                                 without a display), and the library
#                                                 libquillomar.so.<version> with its links
#                                                 libquillomar.so.1 (its soname) and
#                                                 libquillomar.so, quillomar.h and its callers
#                                                 quillomar.py and scrub.c, and pyproject.toml
#                                                 and setup.py, which make the Python package
#                                                 of the two
# Both hold README.md, LICENSE, CHANGELOG.md, the documents of docs/ (the reference
# docs/command-string.md among them) and the example input examples/RawData.txt; the Linux one
# also the reference as the man page docs/Quillomar.1. scripts/package.sh builds both. The
# library's install for developers (header, CMake package, pkg-config file) is no part of them: cmake/LibraryInstall.cmake.
install(TARGETS Quillomar RUNTIME DESTINATION .)

# Every document of docs/, which the README links to.
set(quillomar_documents README.md LICENSE CHANGELOG.md docs/command-string.md docs/library.md
    docs/python.md docs/building.md docs/testing.md docs/design.md docs/windows.md
    examples/RawData.txt)
# The library's header and callers, on both systems: the header sits in the folder's top, where
# scrub.c is built against it from the top (-I.), and the callers in examples/.
set(quillomar_library_texts)
if(TARGET quillomar)
  list(APPEND quillomar_library_texts api/include/quillomar.h examples/quillomar.py
       examples/scrub.c)
  if(WIN32)
    # The VBA module, for Office on Windows only.
    list(APPEND quillomar_library_texts examples/Quillomar.bas)
  endif()
endif()

# Where a text goes in the folder: the header to the top, anything else where it stands.
function(quillomar_package_folder file result)
  if(file STREQUAL "api/include/quillomar.h")
    set(${result} . PARENT_SCOPE)
  else()
    get_filename_component(folder ${file} DIRECTORY)
    set(${result} ./${folder} PARENT_SCOPE)
  endif()
endfunction()

if(WIN32)
  # Notepad before Windows 10 and many Windows tools show a text with LF line ends as one long
  # line: the Windows package carries its texts with CR LF, written here from the repository's.
  set(quillomar_crlf_folder ${CMAKE_BINARY_DIR}/package-texts)
  foreach(text ${quillomar_documents} ${quillomar_library_texts})
    set(source ${PROJECT_SOURCE_DIR}/${text})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} content)
    string(REGEX REPLACE "\r?\n" "\r\n" content "${content}")
    file(WRITE ${quillomar_crlf_folder}/${text} "${content}")
    quillomar_package_folder(${text} folder)
    install(FILES ${quillomar_crlf_folder}/${text} DESTINATION ${folder})
  endforeach()
  # Kept with CR LF in the repository already (examples/.gitattributes).
  install(FILES examples/calling-script.cmd examples/calling-script.vbs DESTINATION examples)
  if(TARGET quillomar)
    # Each bitness's DLL in a folder named as Windows names the processor: a caller loads the
    # one that matches its own bitness (64-bit Office: x64, 32-bit Office: x86).
    # Not its import library: a C caller that links with one builds it from the DLL.
    install(TARGETS quillomar RUNTIME DESTINATION x64 ARCHIVE DESTINATION x64 EXCLUDE_FROM_ALL)
    set(QUILLOMAR_X86_LIBRARY "" CACHE FILEPATH
        "The 32-bit quillomar.dll the Windows package carries (a build of preset package-windows32)")
    if(QUILLOMAR_X86_LIBRARY)
      install(FILES ${QUILLOMAR_X86_LIBRARY} DESTINATION x86)
    else()
      install(CODE "message(FATAL_ERROR \"The Windows package carries the 32-bit quillomar.dll too: \
set QUILLOMAR_X86_LIBRARY to a 32-bit build's (scripts/package.sh builds one)\")")
    endif()
  endif()
else()
  foreach(text ${quillomar_documents} ${quillomar_library_texts})
    quillomar_package_folder(${text} folder)
    install(FILES ${text} DESTINATION ${folder})
  endforeach()
  install(PROGRAMS examples/calling-script.sh examples/calling_script.py DESTINATION examples)
  # The library sits in the folder's top with its header and its links; its callers look for it
  # there (quillomar.py in the folder above its own, scrub.c is built at the top with -I. -L.).
  # The Python package's build files sit there too: pip install on the folder makes a wheel of
  # examples/quillomar.py with the library beside them.
  if(TARGET quillomar)
    install(TARGETS quillomar LIBRARY DESTINATION .)
    install(FILES python/pyproject.toml python/setup.py DESTINATION .)
  endif()
  # The reference as a man page, for man ./docs/Quillomar.1 in the unpacked folder. go-md2man
  # comes with scripts/setup.sh; a build without it can still build and test everything else,
  # and only its package says what is missing.
  find_program(QUILLOMAR_GO_MD2MAN go-md2man)
  if(QUILLOMAR_GO_MD2MAN)
    set(quillomar_man_page ${CMAKE_BINARY_DIR}/docs/Quillomar.1)
    add_custom_command(OUTPUT ${quillomar_man_page}
      COMMAND ${CMAKE_COMMAND} -DGO_MD2MAN=${QUILLOMAR_GO_MD2MAN}
              -DREFERENCE=${PROJECT_SOURCE_DIR}/docs/command-string.md
              -DOUTPUT=${quillomar_man_page} -DVERSION=${PROJECT_VERSION}
              -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/command-string.md ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
      COMMENT "Making the man page docs/Quillomar.1 from the reference")
    add_custom_target(quillomar_man_page ALL DEPENDS ${quillomar_man_page})
    install(FILES ${quillomar_man_page} DESTINATION docs)
  else()
    install(CODE "message(FATAL_ERROR \"The Linux package carries the man page docs/Quillomar.1, \
made with go-md2man, which is not installed (apt-get install go-md2man)\")")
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
