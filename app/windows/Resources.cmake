# The Windows program's resources, compiled by windres (CMAKE_RC_COMPILER) into Quillomar.exe:
# the application manifest, the version information from the project's version, and the icon,
# drawn by the build from Quillomar.svg so that no picture is kept in the repository.
# Included by app/CMakeLists.txt for WIN32 builds.

# The four numbers Windows keeps for a version; parts the project does not give are 0.
set(QUILLOMAR_VERSION_PARTS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND QUILLOMAR_VERSION_PARTS 0)
  else()
    list(APPEND QUILLOMAR_VERSION_PARTS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN QUILLOMAR_VERSION_PARTS "." QUILLOMAR_VERSION_4)
list(JOIN QUILLOMAR_VERSION_PARTS "," QUILLOMAR_VERSION_COMMAS)

# ImageMagick's own SVG renderer (MSVG:), named rather than left to the svg coder, which would
# take librsvg's rsvg-convert where it is installed: the same icon on every build machine.
# One 256-pixel drawing scaled down for each size, the sizes Windows asks for at 100% to 200%;
# 8 bits a channel, which is what Windows decodes in an icon (the renderer gives 16).
find_program(QUILLOMAR_CONVERT convert REQUIRED)
set(QUILLOMAR_ICON ${CMAKE_CURRENT_BINARY_DIR}/Quillomar.ico)
add_custom_command(
  OUTPUT ${QUILLOMAR_ICON}
  COMMAND ${QUILLOMAR_CONVERT} -background none MSVG:${CMAKE_CURRENT_SOURCE_DIR}/windows/Quillomar.svg
          -depth 8 -define icon:auto-resize=256,64,48,32,24,16 ${QUILLOMAR_ICON}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/Quillomar.svg
  COMMENT "Drawing the program's icon from Quillomar.svg"
  VERBATIM)

set(QUILLOMAR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/Quillomar.manifest)
configure_file(windows/Quillomar.manifest.in ${QUILLOMAR_MANIFEST} @ONLY)
configure_file(windows/Quillomar.rc.in ${CMAKE_CURRENT_BINARY_DIR}/Quillomar.rc @ONLY)
# windres reads the manifest and the icon by name: recompile when either changes.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/Quillomar.rc PROPERTIES
  OBJECT_DEPENDS "${QUILLOMAR_ICON};${QUILLOMAR_MANIFEST}")
target_sources(Quillomar PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Quillomar.rc ${QUILLOMAR_ICON})
