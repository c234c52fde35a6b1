#!/usr/bin/env bash
# Runs a command against a private Xvfb display with a private HOME, so that
# GUI tests can run in parallel. Xvfb picks a free display number itself.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/velarn-xvfb.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-

for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")"

# With no window manager running, JUCE finds none of the atoms it looks up
# without creating them, and Xlib's default error handler would end the
# process on the first use of a missing one.
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE \
            _NET_WM_PING _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN \
            _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO \
            _NET_WM_ALLOWED_ACTIONS _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS; do
    xprop -root -f "$atom" 32c -set "$atom" 0
done

mkdir -p "$work/home"
export HOME="$work/home"

set +e
"$@"
status=$?
set -e
exit "$status"
