#!/bin/bash
# CI entry for the Linux i386 and the two Windows builds, run after the
# Linux x86-64 build and tests: installs what they need, builds each target
# and checks it against the x86-64 build in build/. Exits non-zero if any
# build or check fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
targets=(linux-i386 windows-x86_64 windows-i686)

step() { echo; echo "=== cross: $1 ($(date -u +%H:%M:%S))"; }
started=$SECONDS

step "set-up"
"$here/setup.sh"
setup_time=$((SECONDS - started))

if [ ! -x "$VELARN_ROOT/build/tools/vsthost/vsthost" ] || [ ! -f "$VELARN_ROOT/build/Velarn_artefacts/Release/VST/Velarn.so" ]; then
    step "reference build (Linux x86-64)"
    "$VELARN_ROOT/scripts/build.sh"
fi

declare -A build_time check_time
failed=()
for target in "${targets[@]}"; do
    step "build $target"
    t=$SECONDS
    if ! "$here/build.sh" "$target"; then
        failed+=("$target (build)")
        build_time[$target]="failed"
        continue
    fi
    build_time[$target]=$((SECONDS - t))
done

passed_total=0 failed_total=0
for target in "${targets[@]}"; do
    [ "${build_time[$target]}" = failed ] && continue
    step "check $target"
    t=$SECONDS
    log="$VELARN_ROOT/build-cross/$target.log"
    mkdir -p "$(dirname "$log")"
    python3 "$here/crosscheck.py" "$target" | tee "$log" || failed+=("$target (checks)")
    check_time[$target]=$((SECONDS - t))
    summary="$(tail -n 1 "$log")"
    passed_total=$((passed_total + $(sed -n 's/.*: \([0-9]*\) passed.*/\1/p' <<<"$summary")))
    failed_total=$((failed_total + $(sed -n 's/.* \([0-9]*\) failed.*/\1/p' <<<"$summary")))
done

echo
echo "cross set-up: $setup_time s"
for target in "${targets[@]}"; do
    echo "cross $target: build ${build_time[$target]} s, checks ${check_time[$target]:-skipped} s"
done
echo "cross total: $((SECONDS - started)) s"
if [ "${#failed[@]}" -gt 0 ]; then
    echo "cross failures: ${failed[*]}"
    failed_total=$((failed_total > 0 ? failed_total : 1))
fi
echo "cross: $passed_total passed, $failed_total failed"
[ "${#failed[@]}" -eq 0 ]
