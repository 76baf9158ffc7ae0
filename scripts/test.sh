#!/usr/bin/env bash
# Builds the library and runs the whole test suite.
#   scripts/test.sh              the release build in ./build (or $BUILD_DIR)
#   scripts/test.sh --sanitize   library and tests with -fsanitize=address,
#                                undefined and checked table indices, in
#                                ./build-asan (or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh
jobs=$(nproc)
if [ "$sanitize" = 1 ]; then
  build=${BUILD_DIR:-build-asan}
  # The clang comparison, the install test and the docs generator check the
  # build, not the library's memory use: the release run covers them.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVYR_SANITIZE=ON -DVYR_BUILD_BENCH=OFF \
        -DVYR_TEST_CLANG=OFF
  exclude='^(Build|Docs)\.'
  # Leak checking is left out: the tests keep their cached references for
  # the life of the process.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # Every function still runs on every input; only one element in four is
  # compared with the MPFR/MPC reference (the release run compares all).
  export VYR_REFERENCE_STRIDE=${VYR_REFERENCE_STRIDE:-4}
else
  build=${BUILD_DIR:-build}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVYR_SANITIZE=OFF
  exclude='^$'
fi
ninja -C "$build" -j"$jobs"
ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 900 -E "$exclude"
