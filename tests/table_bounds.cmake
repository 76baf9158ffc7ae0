# test_table_bounds runs the special functions built with their table
# indices checked (VYR_CHECK_TABLES): these objects take the place of the
# archive's special functions in that one program.
file(GLOB VYR_SPECIAL_CHECKED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/special/*.cpp)
add_library(vyr_special_checked OBJECT ${VYR_SPECIAL_CHECKED_SOURCES})
target_compile_options(vyr_special_checked PRIVATE ${VYR_LIB_FLAGS} -DVYR_CHECK_TABLES=1)
target_include_directories(vyr_special_checked PRIVATE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/frame ${CMAKE_BINARY_DIR}/include)
add_dependencies(vyr_special_checked vyr_header)
target_sources(test_table_bounds PRIVATE $<TARGET_OBJECTS:vyr_special_checked>)
