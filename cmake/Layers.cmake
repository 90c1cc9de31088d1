# Each layer's target exports its own headers and no others. The build folder gets, for each
# layer, a folder holding one link named after the layer that points at the layer's sources: so
# "platform/Strings.h" resolves for whatever links the platform, while "app/ScrubOps.h" does not
# resolve inside the platform. An include that breaks a layer breaks the build.
function(quillomar_export_headers target layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
