# The library installed for developers who build against it, apart from the program's package:
#   cmake --install build --component Development --prefix DIR
# puts the header in DIR/include, libquillomar.so.<version> with its links libquillomar.so.1
# and libquillomar.so in DIR/lib, a CMake package (find_package(Quillomar) gives the target
# Quillomar::quillomar) in DIR/lib/cmake/Quillomar and quillomar.pc in DIR/lib/pkgconfig.
# The component is left out of a plain install and of the packages, whose folder is a program
# folder of its own (cmake/Packaging.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(quillomar_cmake_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Quillomar)
set(quillomar_pkgconfig_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS quillomar EXPORT QuillomarTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development EXCLUDE_FROM_ALL
                NAMELINK_COMPONENT Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/quillomar.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development EXCLUDE_FROM_ALL)
install(EXPORT QuillomarTargets NAMESPACE Quillomar:: DESTINATION ${quillomar_cmake_folder}
        COMPONENT Development EXCLUDE_FROM_ALL)

# A caller built against 1.x runs with any later 1.y: the same major version keeps every entry.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QuillomarConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/QuillomarConfig.cmake
     "include(\${CMAKE_CURRENT_LIST_DIR}/QuillomarTargets.cmake)\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QuillomarConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QuillomarConfigVersion.cmake
        DESTINATION ${quillomar_cmake_folder} COMPONENT Development EXCLUDE_FROM_ALL)

# quillomar.pc finds the prefix from its own place, so the installed folder may be moved.
file(RELATIVE_PATH quillomar_pc_to_prefix /prefix/${quillomar_pkgconfig_folder} /prefix)
string(REGEX REPLACE "/$" "" quillomar_pc_to_prefix "${quillomar_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/quillomar.pc.in ${CMAKE_CURRENT_BINARY_DIR}/quillomar.pc
               @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quillomar.pc DESTINATION ${quillomar_pkgconfig_folder}
        COMPONENT Development EXCLUDE_FROM_ALL)
