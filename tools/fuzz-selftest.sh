#!/usr/bin/env bash
# Holds tools/fuzz.sh to failing a target in each way a target can go wrong, with its reason: the
# fuzz program "selftest" (fuzz/selftest_fuzz.cpp) breaks as VX_FUZZ_SELFTEST says, and each case
# below runs `tools/fuzz.sh --ci selftest` and expects its status and a line of its output. The
# control case, a target that holds, must pass. The kept logs of fuzz/stops/ are checked by every
# run of tools/fuzz.sh itself.
set -euo pipefail
cd "$(dirname "$0")/.."

# fault | status | a line of the output that must be there (an extended regular expression)
cases=(
  "none|0|^fuzz targets: every property held$"
  "property|1|^fuzz selftest: FAILED: it stopped \\(property: g_inputs != 50 "
  "leak|1|^fuzz selftest: FAILED: it stopped \\(leak: 64 bytes allocated while the input was handled"
  "crash|1|^fuzz selftest: FAILED: it stopped \\(ours: AddressSanitizer: SEGV on unknown address 0x00000010, in our code at .*selftest_fuzz.cpp"
  "ubsan|1|^fuzz selftest: FAILED: it stopped \\(ubsan: .*selftest_fuzz.cpp:[0-9:]+ runtime error: signed integer overflow"
  "exit0|1|^fuzz selftest: FAILED: it ended with status 0 after [0-9]+s of its 5s without libFuzzer's \"Done N runs\" line \\("
  "exit3|1|^fuzz selftest: FAILED: it ended with status 3 and no stop report in its log"
  "sigusr1|1|^fuzz selftest: FAILED: .*without libFuzzer's \"Done N runs\" line: libFuzzer exited as a signal asked it to"
  "heap-write|1|^fuzz selftest: FAILED: it stopped \\(libfuzzer: AddressSanitizer: SEGV on unknown address 0x00000024, inside libFuzzer's own code"
  "saved-registers|1|^fuzz selftest: FAILED: it stopped \\(libfuzzer: AddressSanitizer: SEGV .* inside libFuzzer's own code"
  "init-exit|1|^fuzz selftest: FAILED: it ended with status 0 before libFuzzer started: in a target's LLVMFuzzerInitialize"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r fault expected_status expected_line <<<"$row"
  status=0
  output=$(VX_FUZZ_SELFTEST=$fault tools/fuzz.sh --ci selftest 2>&1) || status=$?
  if [ "$status" -ne "$expected_status" ] || ! grep -q -E "$expected_line" <<<"$output"; then
    echo "fuzz self-test $fault: FAILED: tools/fuzz.sh ended with status $status (expected $expected_status)" \
         "and its output has no line matching: $expected_line"
    echo "$output" | tail -n 30
    failures=$((failures + 1))
  else
    echo "fuzz self-test $fault: tools/fuzz.sh ended with status $status: $(grep -m1 -E "$expected_line" <<<"$output" | cut -c1-160)"
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "fuzz self-test: $failures case(s) failed"
  exit 1
fi
echo "fuzz self-test: tools/fuzz.sh failed every broken target with its reason and passed the sound one"
