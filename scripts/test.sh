#!/usr/bin/env bash
# Runs every test: the Linux x86-64 suite in build/, then the checks of the
# other three deliverables against it (Linux i386 natively, Windows under
# Wine). Build first with scripts/build.sh. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cross/common.sh

# GUI tests start X servers of their own; everything else must not reach
# whatever server happens to hold the default display.
export DISPLAY=:9999

failed=0
ctest --preset release -j"$(nproc)" "$@" || failed=1

for target in "${VELARN_CROSS_TARGETS[@]}"; do
    echo
    echo "=== $target"
    python3 scripts/cross/crosscheck.py "$target" || failed=1
done

exit "$failed"
