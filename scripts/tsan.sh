#!/usr/bin/env bash
# Builds the plug-in, our host and the host-level tests with ThreadSanitizer
# (JUCE included) into build-tsan/, runs those tests, then the concurrency
# stress for VELARN_STRESS_SECONDS seconds (default 60). Any report that the
# commented suppressions in scripts/tsan-suppressions.txt do not name fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=${VELARN_JOBS:-$(nproc)}
seconds=${VELARN_STRESS_SECONDS:-60}
build=build-tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELARN_TSAN=ON -DVELARN_BUILD_BENCH=OFF
cmake --build "$build" -j"$jobs" --target host_tests host_editor_tests host_allocation_tests \
    processor_host_tests velarn_dsp_plugin_tests velarn_concurrency_stress

# The runtime reports at exit and then exits with 66; second_deadlock_stack
# gives both stacks of a lock-order report.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-suppressions.txt halt_on_error=0 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Tests that need no display must not reach whatever server holds the
# default one; the editor tests and the stress start X servers of their own.
export DISPLAY=:9999
# ThreadSanitizer of GCC 12 places its shadow memory at fixed addresses, which
# a kernel that randomises more address bits can collide with; without
# address randomisation it always fits.
run() { setarch "$(uname -m)" --addr-no-randomize "$@"; }

failed=0
# The parameterised tests' ZamCompX2 instances are left out: not ours, not instrumented.
for test in tests/host/host_tests tests/host/host_editor_tests tests/host/host_allocation_tests \
            tests/processor_host/processor_host_tests tests/dsp/velarn_dsp_plugin_tests; do
    echo "=== $test"
    run "$build/$test" --gtest_filter='-*ZamCompX2*' || failed=1
done

echo "=== concurrency stress, $seconds s"
run "$build/tests/stress/velarn_concurrency_stress" "$build/Velarn_artefacts/RelWithDebInfo/VST/Velarn.so" "$seconds" || failed=1

exit "$failed"
