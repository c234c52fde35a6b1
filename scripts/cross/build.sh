#!/bin/bash
# Builds the plug-in and our host for one extra target (Release) into
# build-TARGET/ at the top of the repository, with the preset of that name.
#   scripts/cross/build.sh linux-i386|windows-x86_64|windows-i686
# Run scripts/cross/setup.sh once first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

target="${1:?usage: build.sh linux-i386|windows-x86_64|windows-i686}"
toolchain_of "$target" >/dev/null
build="$VELARN_ROOT/build-$target"

started=$SECONDS
mkdir -p "$build"
# The preset of the same name (CMakePresets.json) holds the toolchain and options.
(cd "$VELARN_ROOT" && cmake --preset "$target" >"$build/configure.log" 2>&1) \
    || { cat "$build/configure.log"; exit 1; }
(cd "$VELARN_ROOT" && cmake --build --preset "$target" -j"$VELARN_JOBS")
echo "$target: built in $((SECONDS - started)) s: $(plugin_of "$target")"
