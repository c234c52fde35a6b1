#!/usr/bin/env bash
# Builds everything with ThreadSanitizer (JUCE included) into build-tsan/,
# runs the host-level tests, then the concurrency stress for
# VELARN_STRESS_SECONDS seconds (default 60). Any report that the
# commented suppressions in scripts/tsan-suppressions.txt do not name fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=${VELARN_JOBS:-$(nproc)}
seconds=${VELARN_STRESS_SECONDS:-60}
# ThreadSanitizer of GCC 12 places its shadow memory at fixed addresses, which
# a kernel that randomises more address bits can collide with; without
# address randomisation (which every process started from here inherits, the
# test listings that the build runs included) it always fits.
run() { setarch "$(uname -m)" --addr-no-randomize "$@"; }

cmake --preset tsan
run cmake --build --preset tsan -j"$jobs"

# The runtime reports at exit and then exits with 66; second_deadlock_stack
# gives both stacks of a lock-order report.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-suppressions.txt halt_on_error=0 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# The stress's plug-in must not reach whatever server holds the default
# display; its editor gets an X server of its own (the tests get their
# display from CTest).
export DISPLAY=:9999

failed=0
# The preset runs the tests labelled host, without those labelled
# third-party: the peer plug-in is not ours and not instrumented.
run ctest --preset tsan -j"$jobs" || failed=1

echo "=== concurrency stress, $seconds s"
run build-tsan/tests/stress/velarn_concurrency_stress build-tsan/Velarn_artefacts/RelWithDebInfo/VST/Velarn.so "$seconds" || failed=1

exit "$failed"
