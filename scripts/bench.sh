#!/usr/bin/env bash
# Builds the library, runs the example, then the benchmarks with their
# summary table (pass Google Benchmark flags, e.g. --benchmark_filter=ln).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" -j"$(nproc)"
if [ -x "$build/examples/vyr_example" ]; then "$build/examples/vyr_example"; fi
"$build/bench/vyr_bench" --benchmark_min_time=0.05 "$@"
