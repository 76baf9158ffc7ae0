# Fixture hook libraries and the probe program for test_attach.
#
# Each fixture is one build of fixtures/mhalloc_fixture.c, placed alone in
# its own directory as libmhalloc.so; the test runs the probe with
# LD_LIBRARY_PATH set to one such directory, so the library's glue finds the
# fixture by its plain file name through the loader's ordinary search.
if(TARGET test_attach)
  set(VYR_ATTACH_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/attach_fixtures)

  # name | compile definitions, separated by commas
  set(_vyr_mhalloc_cases
      "all_v0|MH_VERSION=0,MH_MIN_VERSION=1"
      "all_v2|MH_VERSION=2,MH_MIN_VERSION=1"
      "all_unversioned|"
      "all_negative|MH_VERSION=-1,MH_MIN_VERSION=-1"
      "min2_v0|MH_VERSION=0,MH_MIN_VERSION=2"
      "min2_v2|MH_VERSION=2,MH_MIN_VERSION=2"
      "min2_negative|MH_VERSION=-1,MH_MIN_VERSION=2"
      "min2_unversioned|MH_MIN_VERSION=2"
      "null_free_v2|MH_NULL_FREE,MH_VERSION=2,MH_MIN_VERSION=1"
      "null_free_unversioned|MH_NULL_FREE"
      "no_calloc_v2|MH_NO_CALLOC,MH_VERSION=2,MH_MIN_VERSION=1"
      "no_free_v0|MH_NO_FREE,MH_VERSION=0"
      "no_variables|MH_NO_VARIABLES"
      "slow_v2|MH_SLOW_LOAD,MH_VERSION=2,MH_MIN_VERSION=1")

  foreach(_case ${_vyr_mhalloc_cases})
    string(REPLACE "|" ";" _parts "${_case}")
    list(GET _parts 0 _name)
    list(GET _parts 1 _defs)
    string(REPLACE "," ";" _defs "${_defs}")
    set(_target mhalloc_fixture_${_name})
    add_library(${_target} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/mhalloc_fixture.c)
    set_target_properties(${_target} PROPERTIES
        OUTPUT_NAME mhalloc
        LIBRARY_OUTPUT_DIRECTORY ${VYR_ATTACH_FIXTURES}/${_name})
    if(_defs)
      target_compile_definitions(${_target} PRIVATE ${_defs})
    endif()
    add_dependencies(test_attach ${_target})
  endforeach()
  # A directory without any hook library.
  file(MAKE_DIRECTORY ${VYR_ATTACH_FIXTURES}/none)

  add_executable(attach_probe ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/attach_probe.cpp)
  target_compile_options(attach_probe PRIVATE ${VYR_FP_FLAGS} -O2)
  target_link_libraries(attach_probe PRIVATE vyrmtk4_static Threads::Threads ${CMAKE_DL_LIBS})
  add_dependencies(test_attach attach_probe)

  target_compile_definitions(test_attach PRIVATE
      VYR_ATTACH_PROBE="$<TARGET_FILE:attach_probe>"
      VYR_ATTACH_FIXTURES="${VYR_ATTACH_FIXTURES}")
endif()

