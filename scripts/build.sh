#!/usr/bin/env bash
# Installs every Debian package the build needs and builds all four
# deliverables (the presets in CMakePresets.json): Linux x86-64 (with our
# host, the tests and the benchmarks) in build/, then Linux i386 and Windows
# x86-64 and i686 in build-TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cross/common.sh

scripts/setup.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"

scripts/cross/setup.sh
for target in "${VELARN_CROSS_TARGETS[@]}"; do
    scripts/cross/build.sh "$target"
done

echo "Linux x86-64 plug-in: $(pwd)/build/Velarn_artefacts/Release/VST/Velarn.so"
for target in "${VELARN_CROSS_TARGETS[@]}"; do
    echo "$target plug-in: $(plugin_of "$target")"
done
