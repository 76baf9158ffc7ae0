# Installation: the shared library (versioned SONAME and its symlinks), the
# static archive, the public headers, a CMake package giving the imported
# targets vyrmtk4::vyrmtk4 and vyrmtk4::vyrmtk4_static, and vyrmtk4.pc.
set(VYR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vyrmtk4)

install(TARGETS vyrmtk4 vyrmtk4_archive
        EXPORT vyrmtk4Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_BINARY_DIR}/include/vyrmtk4.h ${CMAKE_BINARY_DIR}/include/vyr_types.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT vyrmtk4Targets NAMESPACE vyrmtk4:: DESTINATION ${VYR_CMAKE_DIR}
        COMPONENT development)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/vyrmtk4Config.cmake.in
    ${CMAKE_BINARY_DIR}/vyrmtk4Config.cmake INSTALL_DESTINATION ${VYR_CMAKE_DIR})
# The major version is the ABI: a caller built for 7.x runs with any 7.y.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vyrmtk4ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vyrmtk4Config.cmake
              ${CMAKE_BINARY_DIR}/vyrmtk4ConfigVersion.cmake
        DESTINATION ${VYR_CMAKE_DIR} COMPONENT development)

# pkg-config: the prefix is found from the file's own place, so the file is
# right wherever `cmake --install --prefix` puts the tree.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(VYR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _vyr_up /x/${CMAKE_INSTALL_LIBDIR}/pkgconfig /x)
  string(REGEX REPLACE "/$" "" _vyr_up "${_vyr_up}")
  set(VYR_PC_PREFIX "\${pcfiledir}/${_vyr_up}")
endif()
foreach(_d LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_d}}")
    set(VYR_PC_${_d} "${CMAKE_INSTALL_${_d}}")
  else()
    set(VYR_PC_${_d} "\${prefix}/${CMAKE_INSTALL_${_d}}")
  endif()
endforeach()
set(VYR_PC_LIBS_PRIVATE "")
foreach(_l ${CMAKE_DL_LIBS})
  string(APPEND VYR_PC_LIBS_PRIVATE " -l${_l}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/vyrmtk4.pc.in ${CMAKE_BINARY_DIR}/vyrmtk4.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vyrmtk4.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
