#!/usr/bin/env bash
# Runs every test of the Linux x86-64 build in build/ (build it first with
# scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
