#!/usr/bin/env bash
# Builds the benchmarks without the sanitizers, in a build folder of their own, and runs them
# under the emulator. Timings depend on the machine; the ratios are what to compare.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake \
      -DCMAKE_BUILD_TYPE=Release -DVX_SANITIZE=OFF >/dev/null
cmake --build build/bench -j 3 --target movement_bench
EMULATOR=$(command -v qemu-i386-static || command -v qemu-i386)
"$EMULATOR" build/bench/bench/movement_bench "$@"
