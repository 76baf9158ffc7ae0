# The sanitizer build: library and tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the special functions' table indices
# checked against their tables (VYR_CHECK_TABLES).  Configure a build folder
# of its own with -DVYR_SANITIZE=ON (scripts/test.sh --sanitize does).
#
# The alignment check is left out: the functions take their arrays at any
# address (unaligned loads and stores, no alignment required), and the
# tests call them with arrays that start at every byte offset.
option(VYR_SANITIZE "Build the library and the tests with -fsanitize=address,undefined" OFF)
if(VYR_SANITIZE)
  set(VYR_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=alignment
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  list(APPEND VYR_LIB_FLAGS ${VYR_SANITIZE_FLAGS} -DVYR_CHECK_TABLES=1)
  # The tests, the support library and the benchmarks compile with
  # VYR_FP_FLAGS.
  list(APPEND VYR_FP_FLAGS ${VYR_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
