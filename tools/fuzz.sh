#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, 32-bit code with AddressSanitizer and UBSan) in a
# build folder of their own and runs each under the emulator for a bounded time, starting from the
# committed corpus in fuzz/corpus/<target>/.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   every target (or the ones named) for SECONDS each (60)
#   tools/fuzz.sh --ci [TARGET...]        the same for a few seconds, with a fixed seed
#   tools/fuzz.sh --classify LOG...       how each run's log says it stopped (see stop_kind below)
#
# Different targets may run at once from separate invocations (the build is done by one at a
# time); one target may not run twice at once, as its log, input list and corpus folder are its own.
#
# Inputs that find new paths go to build/fuzz-i686/corpus/<target>/ (copy the useful ones into
# fuzz/corpus/ to keep them); an input that breaks a property, crashes or runs slowly is written to
# build/fuzz-i686/artifacts/ and replays, under the options the runs have, with:
#   ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8 UBSAN_OPTIONS=print_stacktrace=1 \
#     qemu-i386-static build/fuzz-i686/fuzz/<target> FILE
# (without detect_leaks=0 the leak checker runs at the end and hangs under the emulator).
#
# Under the emulator libFuzzer cannot list a folder (the 32-bit directory reading fails there and it
# reports "0 files found"), so the inputs are handed to it by name in a list file: the committed
# corpus always, and in the timed runs also what earlier runs left in build/fuzz-i686/corpus/
# (--ci leaves those out so that its run depends on the checkout alone). A run that loads fewer
# inputs than it was handed fails.
#
# libFuzzer's limit on one input's time is a timer signal that it sends itself every timeout/2+1
# seconds. Under the emulator that signal, landing inside floating-point arithmetic, seems to leave
# the emulated floating-point unit broken: it made the engine stop inside its own code, and a
# property of a target fail on an input that passed when replayed alone. So the runs set no timer
# (-timeout=0), and slow inputs are caught otherwise: libFuzzer times every input once it returns
# and reports one that took 30 seconds or more ("Slowest unit", its input written as slow-unit-*),
# which fails the target; an input that never returns keeps its run from ending, and the run is
# killed 120 seconds after its time is up, which fails the target too (its input is then unknown).
#
# A run that stops fails its target unless the stop is the engine's own (see stop_kind): a fault
# inside libFuzzer's choice or mutation of an input, outside its call of the target, with the input
# it was at written. Such a stop's log and input are kept, the input is replayed to show that it
# passes, and the target runs again for the rest of its time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz-i686

# stop_kind LOG: how a run that did not end cleanly stopped, judged by the first stack after the
# error report.
#   property  a property of a target did not hold
#   ubsan     UBSan found undefined behaviour (only our code is built with it)
#   engine    libFuzzer stopped inside its own code while it chose or mutated an input: the stack
#             runs through its fuzzing loop (fuzzer::Fuzzer::Loop) and holds, besides frames of the
#             engine (the fuzzer:: namespace), only frames of the C and C++ libraries, the sanitizer
#             runtime, the program's start or an address in no module; and libFuzzer wrote the
#             input it was at, which the run then replays
#   ours      any other stop with a stack, each a fault of ours:
#             - a frame of a target or of the code under test (the first such frame, with a source
#               line where one has it, follows);
#             - a stack through the engine's call of a target (fuzzer::Fuzzer::ExecuteCallback):
#               the stop came while our code ran, even if no frame of ours is left (a jump to a bad
#               address loses the frame that made it) and whatever a replay of the input says (a
#               fault may depend on the inputs run before it);
#             - a stop at the program's exit, after the run's end or with exit frames on the stack
#               (the static destructors of a target or of a plug-in);
#             - a stop outside the fuzzing loop (a target's LLVMFuzzerInitialize, a plug-in's
#               loading, the program's start);
#             - a stop that left no input to replay, so that nothing shows it is the engine's
#   nostack   no stack at all (killed, out of memory, the emulator itself)
# Under the emulator the sanitizer says "PC is at a non-executable region" of every signal, so
# that hint tells nothing. The calls through the procedure linkage table show as "_init" or "@plt".
stop_kind() {
  awk '
    function frame_kind(line) {
      if (line ~ /LLVMFuzzer[A-Za-z]+/) return "ours"
      if (line ~ /(^|[^A-Za-z0-9_])fuzzer::/) return "engine"
      if (line ~ / in (exit|__run_exit_handlers|__cxa_finalize|_dl_fini|__libc_csu_fini|_fini) /) return "exit"
      if (line ~ /\(<unknown module>\)/) return "neutral"
      if (line ~ /\((\/usr)?\/lib[^ ]*\/[^ \/]+\.so[^ \/]*\+0x[0-9a-f]+\)/) return "neutral"
      if (line ~ / in (_start|main|__libc_start_main|__libc_start_call_main|_init) /) return "neutral"
      if (line ~ / in [^ ]*@plt /) return "neutral"
      if (line ~ / in (__sanitizer|__asan|__ubsan|__lsan|__interceptor_|___interceptor_|__interception)/) return "neutral"
      return "ours"
    }
    function brief(line) {
      sub(/^[ \t]*/, "", line)
      sub(/ \(BuildId: [0-9a-f]+\)/, "", line)
      return line
    }
    /property does not hold/ { property = 1 }
    /: runtime error: / { ubsan = 1 }
    reported && /Test unit written to / { written = 1 }
    !reported && /^Done [0-9]+ runs in / { ended = 1 }
    !reported && /ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)/ { reported = 1; next }
    reported && !done && /^[ \t]*#[0-9]+ 0x[0-9a-f]+/ {
      instack = 1
      if (top == "") top = $0
      k = frame_kind($0)
      if (k == "engine") {
        if ($0 ~ /fuzzer::Fuzzer::ExecuteCallback\(/) callback = 1
        if ($0 ~ /fuzzer::Fuzzer::Loop\(/) loop = 1
      }
      if (k == "exit") atexit = 1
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
      else if (ours) print "ours: " brief(source != "" ? source : first)
      else if (top == "") print "nostack"
      else if (callback) print "ours: while a target ran (the stack passes through the engine'\''s call of it): " brief(top)
      else if (ended || atexit) print "ours: at exit, after the run (static destructors of a target or a plug-in): " brief(top)
      else if (!loop) print "ours: outside the fuzzing loop (a target'\''s start or a plug-in'\''s loading): " brief(top)
      else if (!written) print "ours: no input was written, so no replay can show the engine stopped on its own: " brief(top)
      else print "engine"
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

# One invocation builds at a time: the others wait for it and then find nothing left to do.
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
cmake --no-warn-unused-cli -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686-clang.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON >/dev/null
if ! cmake --build "$build" -j 3 >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz targets: the build failed"
  exit 1
fi
flock -u 9
exec 9>&-

EMULATOR=$(command -v qemu-i386-static || command -v qemu-i386)
# The leak checker hangs under the emulator, and a small quarantine keeps the 32-bit process's
# memory within what the sanitizer can map there.
export ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$build/artifacts" "$build/seeds"
# An input that runs this long fails its target (see the top of this file); what hangs is killed
# this long after its run's time is up.
slow_seconds=30
hang_grace=120

# replay TARGET FILE OUT: runs TARGET once on the input FILE as the runs do, its output to OUT;
# fails if the input does not pass.
replay() {
  timeout -s KILL $((slow_seconds + hang_grace)) "$EMULATOR" "$build/fuzz/$1" -timeout=0 "$2" >"$3" 2>&1
}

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
    args=(-detect_leaks=0 -max_total_time="$remaining" -timeout=0 -report_slow_units="$slow_seconds"
          -rss_limit_mb=1536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
    [ "$handed" -eq 0 ] || args+=(-seed_inputs=@"$list")
    [ "$ci" -eq 0 ] || args+=(-seed="$attempt")
    status=0
    run_started=$SECONDS
    timeout -s KILL $((remaining + hang_grace)) "$EMULATOR" "$build/fuzz/$target" "${args[@]}" "$work" >"$log" 2>&1 ||
      status=$?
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
    slow=$(sed -n 's/^Slowest unit: \([0-9]*\) s.*/\1/p' "$log" | tail -1)
    if [ -n "$slow" ]; then
      slow_input=$(grep -A1 -E '^Slowest unit: ' "$log" | sed -n 's/.*Test unit written to //p' | tail -1)
      echo "fuzz $target: FAILED: an input ran for ${slow}s, and ${slow_seconds}s or more fails:" \
           "${slow_input:-its input was not written} (see $log)"
      failed="slow input"
      break
    fi
    if [ "$status" -eq 137 ] && [ $((SECONDS - run_started)) -ge $((remaining + hang_grace)) ]; then
      echo "fuzz $target: FAILED: the run did not end ${hang_grace}s after its ${remaining}s and was killed:" \
           "an input hangs, or the emulator does (libFuzzer's own timer is off, so the input is not known;" \
           "see $log)"
      tail -n 20 "$log"
      failed="hang"
      break
    fi
    [ "$status" -ne 0 ] || break

    kind=$(stop_kind "$log")
    artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    rm -f "$log.replay"
    if [ "$kind" = engine ]; then
      if [ -z "$artifact" ] || [ ! -f "$artifact" ]; then
        kind="ours: the input written at the engine's stop, $artifact, is gone, so no replay can show it passes"
      elif ! replay "$target" "$artifact" "$log.replay"; then
        kind="ours: the input written at the engine's stop does not replay cleanly (see $log.replay)"
      fi
    fi
    if [ "$kind" != engine ]; then
      echo "fuzz $target: BROKEN ($kind; see $log)"
      tail -n 40 "$log"
      if [ -n "$artifact" ] && [ -f "$artifact" ] && [ ! -f "$log.replay" ]; then
        if replay "$target" "$artifact" "$log.replay"; then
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
    mv "$artifact" "$build/artifacts/$target-engine-stop-$stamp"
    engine_stops+=("$kept")
    echo "fuzz $target: the fuzzing engine stopped inside its own code after ${ran:-0} executions: not a" \
         "fault of the code under test (log kept in $kept, the input it was at in" \
         "$build/artifacts/$target-engine-stop-$stamp, which replays cleanly)"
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
  echo "fuzz targets with a broken property, a crash, a slow or hanging input or an unloaded corpus: ${broken[*]}"
  exit 1
fi
echo "fuzz targets: every property held"
