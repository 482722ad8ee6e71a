#!/usr/bin/env bash
# Builds the benchmark program without the sanitizers, optimised, in a build folder of its own, and
# runs it under the emulator: Google Benchmark's lines, then the table of ratios (routine, size,
# ratio to its baseline, heap allocations per call, within target). Timings depend on the machine;
# the ratios are what to compare. Extra arguments go to the program (e.g. --benchmark_filter=light).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
mkdir -p build/bench
cmake -S . -B build/bench -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake \
      -DCMAKE_BUILD_TYPE=Release -DVX_SANITIZE=OFF >build/bench/configure.log 2>&1 ||
  { cat build/bench/configure.log; exit 1; }
cmake --build build/bench -j 3 --target vorlanx_bench >build/bench/build.log 2>&1 ||
  { cat build/bench/build.log; exit 1; }
EMULATOR=$(command -v qemu-i386-static || command -v qemu-i386)
# Ten short repetitions in random order, each row's fastest kept: a shared machine's load comes in
# bursts, and with the rows and their baselines interleaved over the whole run, each one's fastest
# repetition is one that met none. Two runs then agree on a row's ratio to about +-0.1.
"$EMULATOR" build/bench/bench/vorlanx_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.1 --benchmark_color=false "$@"
