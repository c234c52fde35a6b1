#!/usr/bin/env bash
# Builds everything once with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the tests there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The preset leaves out the tests labelled third-party: the editor sessions
# of the uninstrumented peer plug-in leave leaks in its own unloaded
# libraries that LeakSanitizer cannot name or tell from ours; the plain build
# runs those tests.
ctest --preset sanitize -j"$(nproc)"
