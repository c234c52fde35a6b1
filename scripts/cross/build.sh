#!/bin/bash
# Builds the plug-in and our host for one extra target (Release) into
# build-TARGET/ at the top of the repository.
#   scripts/cross/build.sh linux-i386|windows-x86_64|windows-i686
# Run scripts/cross/setup.sh once first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

target="${1:?usage: build.sh linux-i386|windows-x86_64|windows-i686}"
toolchain="$(toolchain_of "$target")"
build="$VELARN_ROOT/build-$target"

started=$SECONDS
mkdir -p "$build"
cmake -S "$VELARN_ROOT" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$VELARN_ROOT/cmake/toolchains/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DVELARN_BUILD_TESTS=OFF -DVELARN_BUILD_BENCH=OFF >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$VELARN_JOBS"
echo "$target: built in $((SECONDS - started)) s: $(plugin_of "$target")"
