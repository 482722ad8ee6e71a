#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, 32-bit code with AddressSanitizer and UBSan) in a
# build folder of their own and runs each under the emulator for a bounded time, starting from the
# committed corpus in fuzz/corpus/<target>/.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   every target (or the ones named) for SECONDS each (60)
#   tools/fuzz.sh --ci                    every target for a few seconds, with a fixed seed
#   tools/fuzz.sh --classify LOG...       how each run's log says it stopped (see stop_kind below)
#
# Inputs that find new paths go to build/fuzz-i686/corpus/<target>/ (copy the useful ones into
# fuzz/corpus/ to keep them); an input that breaks a property or crashes is written to
# build/fuzz-i686/artifacts/ and replays with: qemu-i386-static build/fuzz-i686/fuzz/<target> FILE
#
# Under the emulator libFuzzer cannot list a folder (the 32-bit directory reading fails there and it
# reports "0 files found"), so the inputs are handed to it by name in a list file: the committed
# corpus always, and in the timed runs also what earlier runs left in build/fuzz-i686/corpus/
# (--ci leaves those out so that its run depends on the checkout alone). A run that loads fewer
# inputs than it was handed fails.
#
# Under the emulator libFuzzer now and then stops inside its own code (a wild read while choosing
# the input to mutate, a floating-point fault in its choice of inputs), with no frame of a target
# or of the code under test on the stack. Such a stop is reported as the engine's, its log and the
# input libFuzzer wrote are kept, the input is replayed to show it passes, and the target runs
# again for the rest of its time. Any other stop is a failure. These stops come with the timer
# signal that libFuzzer sends itself every timeout/2+1 seconds to catch slow inputs, which seems to
# leave the emulated floating-point unit broken when it lands inside floating-point arithmetic:
# with a signal every second they come within a minute; with none, none came in 11 million runs.
# Landing inside a target's own arithmetic, the same signal can make a property fail on an input
# that then passes when replayed alone: that stays a failure, and the replay below says so.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz-i686

# stop_kind LOG: how a run that did not end cleanly stopped.
#   property  a property of a target did not hold
#   ubsan     UBSan found undefined behaviour (only our code is built with it)
#   engine    the first stack after the error report holds frames of the fuzzing engine (the
#             fuzzer:: namespace) and otherwise only frames of the C and C++ libraries, the
#             sanitizer runtime, the program's start or an address in no module
#   ours      that stack holds any other frame: a target's or the code under test's (the first such
#             frame with a source line follows)
#   nostack   no stack at all (killed, out of memory, the emulator itself)
# Under the emulator the sanitizer says "PC is at a non-executable region" of every signal, so
# that hint tells nothing. The calls through the procedure linkage table show as "_init" or "@plt".
stop_kind() {
  awk '
    function frame_kind(line) {
      if (line ~ /LLVMFuzzer[A-Za-z]+/) return "ours"
      if (line ~ /(^|[^A-Za-z0-9_])fuzzer::/) return "engine"
      if (line ~ /\(<unknown module>\)/) return "neutral"
      if (line ~ /\((\/usr)?\/lib[^ ]*\/[^ \/]+\.so[^ \/]*\+0x[0-9a-f]+\)/) return "neutral"
      if (line ~ / in (_start|main|__libc_start_main|__libc_start_call_main|_init|_fini) /) return "neutral"
      if (line ~ / in [^ ]*@plt /) return "neutral"
      if (line ~ / in (__sanitizer|__asan|__ubsan|__lsan|__interceptor_|___interceptor_|__interception)/) return "neutral"
      return "ours"
    }
    /property does not hold/ { property = 1 }
    /: runtime error: / { ubsan = 1 }
    !reported && /ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)/ { reported = 1; next }
    reported && !done && /^[ \t]*#[0-9]+ 0x[0-9a-f]+/ {
      instack = 1
      k = frame_kind($0)
      if (k == "engine") engine++
      if (k == "ours") {
        ours++
        if (first == "") first = $0
        if (source == "" && $0 ~ /:[0-9]+(:[0-9]+)?$/) source = $0
      }
      next
    }
    instack { done = 1; instack = 0 }
    END {
      if (property) print "property"
      else if (ubsan) print "ubsan"
      else if (ours) {
        if (source != "") first = source
        sub(/^[ \t]*/, "", first)
        print "ours: " first
      }
      else if (engine) print "engine"
      else print "nostack"
    }' "$1"
}

if [ "${1:-}" = "--classify" ]; then
  shift
  for log in "$@"; do echo "$log: $(stop_kind "$log")"; done
  exit 0
fi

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

# The classification above, checked on kept logs of each kind of stop: fuzz/stops/<kind>-*.log.
for log in fuzz/stops/*.log; do
  [ -e "$log" ] || continue
  expected=$(basename "$log")
  expected=${expected%%-*}
  kind=$(stop_kind "$log")
  if [ "${kind%%[: ]*}" != "$expected" ]; then
    echo "fuzz: $log is classified as \"$kind\", not \"$expected\""
    exit 1
  fi
done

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
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$build/artifacts" "$build/seeds"

# seed_list TARGET LISTFILE: writes the comma-separated names of the inputs to hand TARGET (empty
# files are left out, as libFuzzer skips them) and prints how many there are.
seed_list() {
  local target=$1 list=$2 folders=("fuzz/corpus/$1")
  [ "$ci" -eq 1 ] || folders+=("$build/corpus/$target")
  local files
  files=$(find "${folders[@]}" -maxdepth 1 -type f -size +0 2>/dev/null | sort)
  if grep -q , <<<"$files"; then
    echo "fuzz $target: an input's name holds a comma, which the list of inputs cannot carry:" >&2
    grep , <<<"$files" >&2
    return 1
  fi
  printf '%s' "$files" | paste -sd, | tr -d '\n' >"$list"
  if [ -z "$files" ]; then echo 0; else wc -l <<<"$files"; fi
}

broken=()
engine_stops=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/$target.log"
  list="$build/seeds/$target.list"
  started=$SECONDS
  remaining=$seconds
  executions=0
  attempt=0
  stops=0
  failed=""
  first_seeds_line=""
  while [ "$remaining" -gt 0 ]; do
    attempt=$((attempt + 1))
    handed=$(seed_list "$target" "$list") || { failed="bad input name"; break; }
    args=(-detect_leaks=0 -max_total_time="$remaining" -timeout=30 -rss_limit_mb=1536 -print_final_stats=1
          -artifact_prefix="$build/artifacts/$target-")
    [ "$handed" -eq 0 ] || args+=(-seed_inputs=@"$list")
    [ "$ci" -eq 0 ] || args+=(-seed="$attempt")
    # The kill is a last resort should the emulated process not end by itself.
    status=0
    timeout -s KILL $((remaining + 120)) "$EMULATOR" "$build/fuzz/$target" "${args[@]}" "$work" >"$log" 2>&1 || status=$?
    ran=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    executions=$((executions + ${ran:-0}))

    # Every input handed must have been loaded. libFuzzer names how many it loaded before it runs
    # them; a run that stopped before that point is judged by its stop alone.
    seeds_line=$(grep -E '^INFO: seed corpus: files: [0-9]+' "$log" | tail -1 | sed 's/^INFO: //' || true)
    [ "$attempt" -gt 1 ] || first_seeds_line=$seeds_line
    loaded=$(sed -n 's/^seed corpus: files: \([0-9]*\).*/\1/p' <<<"$seeds_line")
    if [ "$handed" -gt 0 ] && [ "${loaded:-0}" -lt "$handed" ] &&
       { [ -n "$seeds_line" ] || [ "$status" -eq 0 ] || grep -q -E '^#[0-9]+[[:space:]]+INITED' "$log"; }; then
      echo "fuzz $target: FAILED: it loaded ${loaded:-0} of the $handed inputs handed to it (see $log)"
      grep -E '^INFO: ' "$log" | head -n 12
      failed="corpus not loaded"
      break
    fi
    [ "$status" -ne 0 ] || break

    kind=$(stop_kind "$log")
    artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    rm -f "$log.replay"
    if [ "$kind" = engine ] && [ -n "$artifact" ] && [ -f "$artifact" ] &&
       ! "$EMULATOR" "$build/fuzz/$target" "$artifact" >"$log.replay" 2>&1; then
      kind="ours: the input written at the engine's stop does not replay cleanly (see $log.replay)"
    fi
    if [ "$kind" != engine ]; then
      echo "fuzz $target: BROKEN ($kind; see $log)"
      tail -n 40 "$log"
      if [ -n "$artifact" ] && [ -f "$artifact" ] && [ ! -f "$log.replay" ]; then
        if "$EMULATOR" "$build/fuzz/$target" "$artifact" >"$log.replay" 2>&1; then
          echo "fuzz $target: its input $artifact passes when replayed alone (see $log.replay)"
        else
          echo "fuzz $target: its input $artifact fails again when replayed alone (see $log.replay)"
        fi
      fi
      failed=$kind
      break
    fi

    stops=$((stops + 1))
    stamp=$(date +%Y%m%d-%H%M%S)-$attempt
    kept="$build/$target.engine-stop-$stamp.log"
    mv "$log" "$kept"
    rm -f "$log.replay"
    note="log kept in $kept"
    if [ -n "$artifact" ] && [ -f "$artifact" ]; then
      mv "$artifact" "$build/artifacts/$target-engine-stop-$stamp"
      note="$note, the input it was at in $build/artifacts/$target-engine-stop-$stamp (it replays cleanly)"
    fi
    engine_stops+=("$kept")
    echo "fuzz $target: the fuzzing engine stopped inside its own code after ${ran:-0} executions: not a" \
         "fault of the code under test ($note)"
    remaining=$((seconds - (SECONDS - started)))
    [ "$remaining" -le 0 ] || echo "fuzz $target: running again for the remaining ${remaining}s"
  done

  if [ -n "$failed" ]; then
    broken+=("$target")
  else
    echo "fuzz $target: ${first_seeds_line:-no input handed}; $executions executions in $((SECONDS - started))s" \
         "($attempt run(s), $stops stop(s) inside the engine)"
  fi
done

if [ ${#engine_stops[@]} -gt 0 ]; then
  echo "fuzz: the fuzzing engine stopped inside its own code ${#engine_stops[@]} time(s), not a fault of ours;" \
       "logs kept: ${engine_stops[*]}"
fi
if [ ${#broken[@]} -gt 0 ]; then
  echo "fuzz targets with a broken property, a crash or an unloaded corpus: ${broken[*]}"
  exit 1
fi
echo "fuzz targets: every property held"
