#!/usr/bin/env bash
# Runs every test in one CTest run of the release build (build/): the Linux
# x86-64 suites and, labelled cross, the checks of the other three
# deliverables against it (Linux i386 natively, Windows under Wine), each
# reported as skipped when its build is absent. Build first with
# scripts/build.sh. Arguments go to ctest (for example -L unit, -LE cross).
set -euo pipefail
cd "$(dirname "$0")/.."

ctest --preset release -j"$(nproc)" "$@"
