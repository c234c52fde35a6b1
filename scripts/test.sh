#!/usr/bin/env bash
# Runs every test of the Linux x86-64 build in build/ (build it first with
# scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# GUI tests start X servers of their own; everything else must not reach
# whatever server happens to hold the default display.
export DISPLAY=:9999
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
