#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, 32-bit code with AddressSanitizer and UBSan) in a
# build folder of their own and runs each under the emulator for a bounded time, starting from the
# committed corpus in fuzz/corpus/<target>/.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   every target (or the ones named) for SECONDS each (60), a
#                                         positive whole number
#   tools/fuzz.sh --ci [TARGET...]        the same for a few seconds, with a fixed seed
#   tools/fuzz.sh --classify LOG...       how each run's log says it stopped (see stop_kind below)
#
# Two settings, for tools/fuzz-selftest.sh: VX_FUZZ_SLOW_SECONDS, the time an input may take
# (below), and VX_FUZZ_STOPS, the folder of the kept logs checked at the start (fuzz/stops).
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
# corpus always, and in the timed runs also what earlier runs left in build/fuzz-i686/corpus/, the
# newest as far as the list's size allows (see seed_list; --ci leaves those out so that its run
# depends on the checkout alone). A run that loads fewer inputs than it was handed fails, and says
# which of them cannot be read here: libFuzzer counts every named file that has a size among the
# "files" of its "seed corpus" line, even one it then cannot read (it hands that one on as empty,
# which it skips), and prints no such line when it found none of them. What it did load shows in
# its "#N INITED" line: N counts its own first, empty call and then one call for each input loaded.
#
# libFuzzer's limit on one input's time is a timer signal that it sends itself every timeout/2+1
# seconds. Under the emulator that signal, landing inside floating-point arithmetic, seems to leave
# the emulated floating-point unit broken: it made the engine stop inside its own code, and a
# property of a target fail on an input that passed when replayed alone. So the runs set no timer
# (-timeout=0), and slow inputs are caught otherwise: libFuzzer times every input once it returns
# and reports one that took 30 seconds or more ("Slowest unit", its input written as slow-unit-*),
# which fails the target; an input that never returns keeps its run from ending, and the run is
# killed 120 seconds after its time is up, which fails the target too (its input is then unknown).
# A signal that libFuzzer answers by exiting (SIGUSR1 and SIGUSR2 with status 0, SIGINT and SIGTERM
# with status 72) fails the target as such.
#
# Each target runs once, for its time, and passes only when the run ended as a finished run does:
# with status 0, libFuzzer's "Done N runs in S second(s)" line, and S at least the time it was given.
# Anything else fails the target: every stop (whatever its stack, see stop_kind; the message says
# where it stopped, and whether the input libFuzzer wrote fails again when replayed alone), a run
# that ended early with status 0 (a target's exit, a signal libFuzzer answers by exiting), a slow
# or hanging input, an input handed and not loaded. A leak is a broken property: every target is
# held to freeing what an input made it allocate on the thread that handled it
# (fuzz/one_input.cpp).
#
# tools/fuzz-selftest.sh holds this script to failing each of these with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz-i686

# stop_kind LOG: where a run stopped, as its log shows it, judged by the first stack after the
# error report; the first word names the kind, what follows says more.
#   property   a property of a target did not hold
#   leak       a target left allocated what an input made it allocate
#   ubsan      UBSan found undefined behaviour (only our code is built with it)
#   ours       a stop in our code, or while it ran:
#              - a frame of a target or of the code under test (the first such frame, with a
#                source line where one has it, follows);
#              - a stack through the engine's call of a target (fuzzer::Fuzzer::ExecuteCallback),
#                even with no frame of ours left (a jump to a bad address loses the frame that
#                made it);
#              - a stop at the program's exit, after the run's end or with exit frames on the
#                stack (the static destructors of a target or of a plug-in);
#              - a stop outside the fuzzing loop (libFuzzer's start, a target's
#                LLVMFuzzerInitialize, a plug-in's loading, the program's start)
#   libfuzzer  a stop inside libFuzzer's own code with no frame of ours on the stack. It fails
#              the target like any other: a fault of ours that corrupts libFuzzer's memory or
#              registers shows only there, and nothing in the log tells it apart
#   nostack    an error report with no stack (out of memory, say)
#   none       no stop report at all (killed, an exit, the emulator itself)
# Under the emulator the sanitizer says "PC is at a non-executable region" of every signal, so
# that hint tells nothing. The calls through the procedure linkage table show as "_init" or "@plt",
# and the sanitizer's operator new and delete stand for whoever called them.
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
      if (line ~ / in operator (new|delete)(\[\])?\(/) return "neutral"
      return "ours"
    }
    function brief(line) {
      sub(/^[ \t]*(==[0-9]+==[ \t]*)?/, "", line)
      sub(/ \(BuildId: [0-9a-f]+\)/, "", line)
      return line
    }
    /property does not hold: / && property == "" { property = $0; sub(/.*property does not hold: /, "", property) }
    /^leak: / && leak == "" { leak = $0; sub(/^leak: /, "", leak) }
    /: runtime error: / && ubsan == "" { ubsan = brief($0) }
    !reported && /^Done [0-9]+ runs in / { ended = 1 }
    !reported && (/ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)/ || /Sanitizer:? CHECK failed: /) {
      reported = 1; report = brief($0); sub(/^ERROR: /, "", report); sub(/ \(pc 0x.*$/, "", report); sub(/ at pc 0x.*$/, "", report); next
    }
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
      if (property != "") print "property: " property
      else if (leak != "") print "leak: " leak
      else if (ubsan != "") print "ubsan: " ubsan
      else if (!reported) print "none"
      else if (ours) print "ours: " report ", in our code at " brief(source != "" ? source : first)
      else if (top == "") print "nostack: " report
      else if (callback) print "ours: " report ", while a target ran (the stack passes through the engine'\''s call of it): " brief(top)
      else if (ended || atexit) print "ours: " report ", at exit, after the run (static destructors of a target or a plug-in): " brief(top)
      else if (!loop) print "ours: " report ", outside the fuzzing loop (libFuzzer'\''s start, a target'\''s LLVMFuzzerInitialize or a plug-in'\''s loading): " brief(top)
      else print "libfuzzer: " report ", inside libFuzzer'\''s own code with no frame of ours on the stack: " brief(top)
    }' "$1"
}

if [ "${1:-}" = "--classify" ]; then
  shift
  for log in "$@"; do echo "$log: $(stop_kind "$log")"; done
  exit 0
fi

# positive_seconds WHAT VALUE: fails, saying so, unless VALUE is a positive whole number of seconds
# (libFuzzer takes a time of 0 as no limit at all).
positive_seconds() {
  if ! [[ "$2" =~ ^[1-9][0-9]{0,6}$ ]]; then
    echo "fuzz: $1 must be a positive whole number of seconds, not \"$2\""
    exit 2
  fi
}

seconds=60
ci=0
if [ "${1:-}" = "--ci" ]; then
  ci=1
  seconds=5
  shift
elif [[ "${1:-}" =~ ^[-+.0-9] ]]; then
  positive_seconds "the time of a run" "$1"
  seconds=$1
  shift
fi
targets=("$@")
# An input that runs this long fails its target (see the top of this file); what hangs is killed
# this long after its run's time is up.
slow_seconds=${VX_FUZZ_SLOW_SECONDS:-30}
positive_seconds VX_FUZZ_SLOW_SECONDS "$slow_seconds"
hang_grace=120

# The classification above, checked on kept logs of each kind of stop: <stops>/<kind>-*.log.
stops=${VX_FUZZ_STOPS:-fuzz/stops}
[ -d "$stops" ] || { echo "fuzz: no folder of kept logs \"$stops\""; exit 1; }
for log in "$stops"/*.log; do
  [ -e "$log" ] || continue
  expected=$(basename "$log")
  expected=${expected%%-*}
  kind=$(stop_kind "$log")
  if [ "${kind%%:*}" != "$expected" ]; then
    echo "fuzz: $log is classified as \"$kind\", not \"$expected\""
    exit 1
  fi
done

tools/install-deps.sh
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

# With no target named, every one that fuzz/CMakeLists.txt lists.
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets <"$build/fuzz/targets.list"
fi
for target in "${targets[@]}"; do
  if [ ! -f "$build/fuzz/$target" ] || [ ! -x "$build/fuzz/$target" ]; then
    echo "fuzz: no target \"$target\"; the targets are: $(cat "$build/fuzz/targets.list")"
    exit 1
  fi
done

EMULATOR=$(command -v qemu-i386-static || command -v qemu-i386)
# The leak checker hangs under the emulator, and a small quarantine keeps the 32-bit process's
# memory within what the sanitizer can map there.
export ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$build/artifacts" "$build/seeds"

# replay TARGET FILE OUT: runs TARGET once on the input FILE as the runs do, its output to OUT;
# fails if the input does not pass.
replay() {
  timeout -s KILL $((slow_seconds + hang_grace)) "$EMULATOR" "$build/fuzz/$1" -timeout=0 "$2" >"$3" 2>&1
}

# seed_list TARGET LISTFILE: writes the comma-separated names of the inputs to hand TARGET (empty
# files are left out, as libFuzzer skips them) and prints how many there are. libFuzzer reads the
# list into one block, and under the emulator the sanitizer's allocator cannot give a block of more
# than about 256 KB at start (a list of 292 KB stopped a run there with "CHECK failed ...
# AddrIsInMem"). So the committed corpus goes in whole, and of the inputs earlier runs left, the
# newest go in for as long as the list stays within list_budget bytes.
list_budget=200000
seed_list() {
  local target=$1 list=$2
  local files left=() room
  files=$(find "fuzz/corpus/$target" -maxdepth 1 -type f -size +0 2>/dev/null | sort)
  if [ "$ci" -eq 0 ]; then
    mapfile -t left < <(find "$build/corpus/$target" -maxdepth 1 -type f -size +0 -printf '%T@ %p\n' 2>/dev/null |
                        sort -rn | cut -d' ' -f2-)
    room=$((list_budget - ${#files} - 1))
    local taken=0 name
    for name in "${left[@]}"; do
      room=$((room - ${#name} - 1))
      [ "$room" -ge 0 ] || break
      files+=$'\n'$name
      taken=$((taken + 1))
    done
    files=$(sed '/^$/d' <<<"$files")
    [ "$taken" -eq ${#left[@]} ] ||
      echo "fuzz $target: $taken of the ${#left[@]} inputs earlier runs left are handed, the newest" \
           "(the list of inputs is kept within $list_budget bytes)" >&2
  fi
  if grep -q , <<<"$files"; then
    echo "fuzz $target: an input's name holds a comma, which the list of inputs cannot carry:" >&2
    grep , <<<"$files" >&2
    return 1
  fi
  printf '%s' "$files" | paste -sd, | tr -d '\n' >"$list"
  if [ -z "$files" ]; then echo 0; else wc -l <<<"$files"; fi
}

# unreadable_inputs LISTFILE: which of the inputs named in the list cannot be read here.
unreadable_inputs() {
  local names=() name bad=()
  IFS=, read -r -a names <"$1" || true
  for name in "${names[@]}"; do
    if [ ! -f "$name" ]; then bad+=("no file $name")
    elif [ ! -r "$name" ]; then bad+=("cannot read $name"); fi
  done
  if [ ${#bad[@]} -eq 0 ]; then
    echo "each of them can be read here; libFuzzer does not say which it left out"
    return
  fi
  local text="" shown
  for shown in "${bad[@]:0:5}"; do text+="${text:+; }$shown"; done
  [ ${#bad[@]} -le 5 ] || text+="; and $((${#bad[@]} - 5)) more"
  echo "$text"
}

# run_target TARGET: one run of TARGET for its time; prints what it did, and fails with the reason
# when the run did not end as a finished run does.
run_target() {
  local target=$1
  local work="$build/corpus/$target" log="$build/$target.log" list="$build/seeds/$target.list"
  mkdir -p "$work"
  rm -f "$log.replay"
  local handed
  handed=$(seed_list "$target" "$list") || { echo "fuzz $target: FAILED: an input's name holds a comma"; return 1; }
  local args=(-detect_leaks=0 -max_total_time="$seconds" -timeout=0 -report_slow_units="$slow_seconds"
              -rss_limit_mb=1536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
  [ "$handed" -eq 0 ] || args+=(-seed_inputs=@"$list")
  [ "$ci" -eq 0 ] || args+=(-seed=1)
  local status=0 started=$SECONDS
  timeout -s KILL $((seconds + hang_grace)) "$EMULATOR" "$build/fuzz/$target" "${args[@]}" "$work" >"$log" 2>&1 ||
    status=$?
  local took=$((SECONDS - started))
  local ran seeds_line inited loaded done_line done_seconds slow kind artifact
  ran=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  seeds_line=$(grep -E '^INFO: seed corpus: files: [0-9]+' "$log" | tail -1 | sed 's/^INFO: //' || true)
  # The calls libFuzzer made before it was under way: its own empty one, then one for each input it
  # loaded (or, when it found none of those it was handed, one for an input of its own).
  inited=$(sed -n 's/^#\([0-9]*\)[[:space:]]*INITED .*/\1/p' "$log" | head -1)
  loaded=0
  [ -z "$seeds_line" ] || [ -z "$inited" ] || loaded=$((inited - 1))
  done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1 || true)
  done_seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' <<<"$done_line")
  slow=$(sed -n 's/^Slowest unit: \([0-9]*\) s.*/\1/p' "$log" | tail -1)
  kind=$(stop_kind "$log")
  artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)

  local reason=""
  if [ "$kind" != none ]; then
    reason="it stopped ($kind)"
  elif [ "$status" -eq 137 ] && [ "$took" -ge $((seconds + hang_grace)) ]; then
    reason="the run did not end ${hang_grace}s after its ${seconds}s and was killed: an input hangs, or the"
    reason+=" emulator does (libFuzzer's own timer is off, so the input is not known)"
  elif ! grep -q -E '^INFO: Seed: [0-9]+' "$log"; then
    reason="it ended with status $status before libFuzzer started: in a target's LLVMFuzzerInitialize or at"
    reason+=" the program's start"
  elif [ -n "$inited" ] && [ "$loaded" -lt "$handed" ]; then
    reason="it loaded $loaded of the $handed inputs handed to it ($(unreadable_inputs "$list"))"
  elif [ -n "$slow" ]; then
    reason="an input ran for ${slow}s, and ${slow_seconds}s or more fails"
    artifact=$(grep -A1 -E '^Slowest unit: ' "$log" | sed -n 's/.*Test unit written to //p' | tail -1)
  elif [ "$status" -ne 0 ]; then
    reason="it ended with status $status and no stop report in its log"
    grep -q 'libFuzzer: run interrupted; exiting' "$log" &&
      reason+=": libFuzzer was interrupted (SIGINT or SIGTERM) and exited"
  elif [ -z "$done_line" ]; then
    reason="it ended with status 0 after ${took}s of its ${seconds}s without libFuzzer's \"Done N runs\" line"
    grep -q 'libFuzzer: exiting as requested' "$log" &&
      reason+=": libFuzzer exited as a signal asked it to (SIGUSR1 or SIGUSR2)"
  elif [ "${done_seconds:-0}" -lt "$seconds" ] || [ "$took" -lt "$seconds" ]; then
    reason="it ended after ${done_seconds}s (${took}s by the clock) of its ${seconds}s: $done_line"
  elif [ -z "$inited" ]; then
    reason="it ended without libFuzzer's \"INITED\" line, which says what it loaded"
  fi

  if [ -z "$reason" ]; then
    local loaded_text="no input handed"
    [ "$handed" -eq 0 ] || loaded_text="$loaded of $handed inputs loaded ($seeds_line)"
    echo "fuzz $target: $loaded_text; ${ran:-0} executions in ${took}s"
    return 0
  fi
  echo "fuzz $target: FAILED: $reason (see $log)"
  tail -n 40 "$log"
  if [ -z "$artifact" ]; then
    echo "fuzz $target: libFuzzer wrote no input"
  elif [ ! -f "$artifact" ]; then
    echo "fuzz $target: the input libFuzzer wrote, $artifact, is gone"
  elif replay "$target" "$artifact" "$log.replay"; then
    echo "fuzz $target: its input $artifact passes when replayed alone (see $log.replay)"
  else
    echo "fuzz $target: its input $artifact fails again when replayed alone (see $log.replay)"
  fi
  return 1
}

broken=()
for target in "${targets[@]}"; do
  run_target "$target" || broken+=("$target")
done
if [ ${#broken[@]} -gt 0 ]; then
  echo "fuzz targets that failed (a stop, a leak, an early end, a slow or hanging input or an input not loaded): ${broken[*]}"
  exit 1
fi
echo "fuzz targets: every property held"
