#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, 32-bit code with AddressSanitizer and UBSan) in a
# build folder of their own and runs each under the emulator for a bounded time, starting from the
# committed corpus in fuzz/corpus/<target>/.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   every target (or the ones named) for SECONDS each (60)
#   tools/fuzz.sh --ci                    every target for a few seconds, with a fixed seed
#
# Inputs that find new paths go to build/fuzz-i686/corpus/<target>/ (copy the useful ones into
# fuzz/corpus/ to keep them); an input that breaks a property or crashes is written to
# build/fuzz-i686/artifacts/ and replays with: qemu-i386-static build/fuzz-i686/fuzz/<target> FILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
ci=0
if [ "${1:-}" = "--ci" ]; then
  ci=1
  seconds=5
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(number_reader waypoints constant_numbers matrix_text edit_data stored_edit_data)
fi

build=build/fuzz-i686
cmake --no-warn-unused-cli -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686-clang.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON >/dev/null
if ! cmake --build "$build" -j 3 >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz targets: the build failed"
  exit 1
fi

EMULATOR=$(command -v qemu-i386-static || command -v qemu-i386)
# The leak checker hangs under the emulator, and a small quarantine keeps the 32-bit process's
# memory within what the sanitizer can map there.
export ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8
mkdir -p "$build/artifacts"

broken=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  args=(-detect_leaks=0 -max_total_time="$seconds" -timeout=30 -rss_limit_mb=1536
        -artifact_prefix="$build/artifacts/$target-")
  [ "$ci" -eq 0 ] || args+=(-seed=1)
  log="$build/$target.log"
  # The kill is a last resort should the emulated process not end by itself.
  if timeout -s KILL $((seconds + 120)) "$EMULATOR" "$build/fuzz/$target" "${args[@]}" "$work" "fuzz/corpus/$target" \
       >"$log" 2>&1; then
    echo "fuzz $target: $(grep -E '^Done ' "$log" | tail -1)"
  else
    echo "fuzz $target: BROKEN (see $log)"
    tail -n 40 "$log"
    broken+=("$target")
  fi
done

if [ ${#broken[@]} -gt 0 ]; then
  echo "fuzz targets with a broken property or a crash: ${broken[*]}"
  exit 1
fi
echo "fuzz targets: every property held"
