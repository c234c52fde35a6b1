#!/bin/sh
# Builds the saved-state fuzzer with clang, ASan and libFuzzer in BUILD_DIR and
# runs it for SECONDS seconds from the committed seed corpus.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi

build_dir=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${VELARN_JOBS:-8}

CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S "$source_dir" -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELARN_FUZZ=ON -DVELARN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target state_fuzzer -j "$jobs"

# The fuzzer adds what it finds to the first corpus folder: keep the
# committed seeds untouched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"

"$build_dir/tests/fuzz/state_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build_dir/" "$work/corpus" "$source_dir/tests/fuzz/corpus"
