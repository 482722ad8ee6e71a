#!/usr/bin/env bash
# Builds the eight Windows i686 plug-ins into dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --workflow --preset windows-i686
ls -1 dist/*.qpx
