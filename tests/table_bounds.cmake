# test_table_bounds runs every export built with its table indices checked
# (VYR_CHECK_TABLES).  The sanitizer build checks them in the library
# itself; elsewhere the library's family sources are compiled once more as
# a checked object set, which takes the place of the archive's objects in
# that one program (the frame, which reads no table by an input's bits,
# still comes from the archive).
if(NOT VYR_SANITIZE)
  set(VYR_CHECKED_SOURCES)
  foreach(dir ${VYR_FAMILY_DIRS})
    if(NOT dir STREQUAL "frame")
      file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND VYR_CHECKED_SOURCES ${_src})
    endif()
  endforeach()
  add_library(vyr_objs_checked OBJECT ${VYR_CHECKED_SOURCES})
  target_compile_options(vyr_objs_checked PRIVATE ${VYR_LIB_FLAGS} -DVYR_CHECK_TABLES=1)
  target_include_directories(vyr_objs_checked PRIVATE ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/frame ${CMAKE_BINARY_DIR}/include)
  add_dependencies(vyr_objs_checked vyr_header)
  target_sources(test_table_bounds PRIVATE $<TARGET_OBJECTS:vyr_objs_checked>)
endif()
