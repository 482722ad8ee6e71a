#!/usr/bin/env bash
# Holds tools/fuzz.sh to failing a target in each way a target can go wrong, with its reason, and to
# passing one that holds: the fuzz program "selftest" (fuzz/selftest_fuzz.cpp) breaks as
# VX_FUZZ_SELFTEST says, and each case below runs tools/fuzz.sh on it and expects its status and a
# line of its output. The kept logs of fuzz/stops/ are checked by every run of tools/fuzz.sh itself;
# here a copy of one under the name of another kind must be refused.
set -euo pipefail
cd "$(dirname "$0")/.."

# A folder of kept logs in which a log of a stop in our code is named as one inside libFuzzer.
stops=$(mktemp -d)
trap 'rm -rf "$stops"' EXIT
cp fuzz/stops/ours-heap-overflow.log "$stops/libfuzzer-heap-overflow.log"

# fault | settings | arguments | status | a line of the output that must be there (an extended
# regular expression)
cases=(
  "none||--ci selftest|0|^fuzz selftest: 3 of 3 inputs loaded \\(seed corpus: files: 3 "
  "thread|||0|^fuzz targets: every property held$"
  "property|||1|^fuzz selftest: FAILED: it stopped \\(property: g_inputs != 50 "
  "leak|||1|^fuzz selftest: FAILED: it stopped \\(leak: 64 bytes allocated while the input was handled"
  "crash|||1|^fuzz selftest: FAILED: it stopped \\(ours: AddressSanitizer: SEGV on unknown address 0x00000010, in our code at .*selftest_fuzz.cpp"
  "ubsan|||1|^fuzz selftest: FAILED: it stopped \\(ubsan: .*selftest_fuzz.cpp:[0-9:]+ runtime error: signed integer overflow"
  "exit0|||1|^fuzz selftest: FAILED: it ended with status 0 after [0-9]+s of its 5s without libFuzzer's \"Done N runs\" line \\("
  "exit3|||1|^fuzz selftest: FAILED: it ended with status 3 and no stop report in its log \\("
  "sigusr1|||1|^fuzz selftest: FAILED: .*without libFuzzer's \"Done N runs\" line: libFuzzer exited as a signal asked it to"
  "sigterm|||1|^fuzz selftest: FAILED: it ended with status 72 and no stop report in its log: libFuzzer was interrupted \\(SIGINT or SIGTERM\\)"
  "slow|VX_FUZZ_SLOW_SECONDS=2||1|^fuzz selftest: FAILED: an input ran for 2s, and 2s or more fails"
  "slow|VX_FUZZ_SLOW_SECONDS=3||0|^fuzz targets: every property held$"
  "unloaded|||1|^fuzz selftest: FAILED: it loaded 2 of the 3 inputs handed to it \\(each of them can be read here"
  "unloaded-all|||1|^fuzz selftest: FAILED: it loaded 0 of the 3 inputs handed to it "
  "heap-write|||1|^fuzz selftest: FAILED: it stopped \\(libfuzzer: AddressSanitizer: SEGV on unknown address 0x00000024, inside libFuzzer's own code"
  "saved-registers|||1|^fuzz selftest: FAILED: it stopped \\(libfuzzer: AddressSanitizer: SEGV .* inside libFuzzer's own code"
  "init-exit|||1|^fuzz selftest: FAILED: it ended with status 0 before libFuzzer started: in a target's LLVMFuzzerInitialize"
  "none|VX_FUZZ_STOPS=$stops||1|^fuzz: $stops/libfuzzer-heap-overflow.log is classified as \"ours: .*\", not \"libfuzzer\"$"
  "none||0 selftest|2|^fuzz: the time of a run must be a positive whole number of seconds, not \"0\"$"
  "none||1.5 selftest|2|^fuzz: the time of a run must be a positive whole number of seconds, not \"1.5\"$"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r fault settings arguments expected_status expected_line <<<"$row"
  name="$fault${settings:+ ($settings)}${arguments:+ [$arguments]}"
  [ -n "$arguments" ] || arguments="--ci selftest"
  read -r -a settings_list <<<"$settings"
  read -r -a argument_list <<<"$arguments"
  status=0
  output=$(env VX_FUZZ_SELFTEST="$fault" "${settings_list[@]}" tools/fuzz.sh "${argument_list[@]}" 2>&1) || status=$?
  if [ "$status" -ne "$expected_status" ] || ! grep -q -E "$expected_line" <<<"$output"; then
    echo "fuzz self-test $name: FAILED: tools/fuzz.sh ended with status $status (expected $expected_status)" \
         "and its output has no line matching: $expected_line"
    echo "$output" | tail -n 30
    failures=$((failures + 1))
  else
    echo "fuzz self-test $name: tools/fuzz.sh ended with status $status: $(grep -m1 -E "$expected_line" <<<"$output" | cut -c1-160)"
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "fuzz self-test: $failures case(s) failed"
  exit 1
fi
echo "fuzz self-test: tools/fuzz.sh failed every broken target with its reason and passed the sound ones"
