#!/bin/sh
# Builds the fuzzers with clang, ASan and libFuzzer in BUILD_DIR and runs each
# for SECONDS seconds from its committed seeds (corpus/NAME/) and, where it
# has one, its dictionary (NAME.dict). With names, only those fuzzers run.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS [NAME...]
# Extra libFuzzer flags (for example -workers=4 -jobs=1000) come from
# VELARN_FUZZ_FLAGS.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS [NAME...]" >&2
    exit 2
fi

build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=$2
shift 2
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$fuzz_dir/../.." && pwd)
jobs=${VELARN_JOBS:-8}

if [ $# -eq 0 ]; then
    for seeds in "$fuzz_dir"/corpus/*/; do
        set -- "$@" "$(basename "$seeds")"
    done
fi

# The fuzz preset (CMakePresets.json), in BUILD_DIR; CC and CXX name another clang.
(cd "$source_dir" && cmake --preset fuzz -B "$build_dir" \
    ${CC:+-DCMAKE_C_COMPILER="$CC"} ${CXX:+-DCMAKE_CXX_COMPILER="$CXX"} >/dev/null)
for name in "$@"; do
    cmake --build "$build_dir" --target "${name}_fuzzer" -j "$jobs"
done

# The fuzzer adds what it finds to the first corpus folder: keep the
# committed seeds untouched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in "$@"; do
    echo "=== ${name}_fuzzer, $seconds s"
    mkdir "$work/$name"
    dictionary=
    [ -f "$fuzz_dir/$name.dict" ] && dictionary="-dict=$fuzz_dir/$name.dict"
    # shellcheck disable=SC2086
    "$build_dir/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build_dir/$name-" $dictionary ${VELARN_FUZZ_FLAGS:-} \
        "$work/$name" "$fuzz_dir/corpus/$name"
done
