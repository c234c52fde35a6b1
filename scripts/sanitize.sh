#!/usr/bin/env bash
# Builds everything once with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the tests there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELARN_SANITIZE=ON -DVELARN_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$(nproc)"
# GUI tests start X servers of their own; everything else must not reach
# whatever server happens to hold the default display.
export DISPLAY=:9999
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Not the tests labelled third-party: the editor sessions of the
# uninstrumented peer plug-in leave leaks in its own unloaded libraries that
# LeakSanitizer cannot name or tell from ours; the plain build runs those tests.
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE third-party

