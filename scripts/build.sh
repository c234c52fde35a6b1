#!/usr/bin/env bash
# Installs what the build needs and builds the plug-in, our host, the tests
# and the benchmarks (Release) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
echo "Plug-in: $(pwd)/build/Velarn_artefacts/Release/VST/Velarn.so"
