#!/usr/bin/env bash
# Builds both builds and runs every test: the Linux i686 tests under qemu-i386 (with the
# sanitizers), the export/import checks of the Windows plug-ins in dist/, every fuzz target for a
# few seconds on its committed corpus, and the fuzz script's own self-test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests run as many at a time as the machine has cores (the test preset leaves it to CTest's
# environment); set CTEST_PARALLEL_LEVEL to choose otherwise.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
tools/install-deps.sh
cmake --workflow --preset windows-i686
tools/fuzz.sh --ci
tools/fuzz-selftest.sh
cmake --workflow --preset linux-i686
