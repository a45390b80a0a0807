#!/bin/sh
# Runs a command as a Wayland client of a compositor of its own: Weston on
# its headless back end (no display, no input devices), on a socket in a
# runtime folder of its own, started here and stopped when the command ends.
# WESTON_SCALE, when set, is the output's own scale (the screen's ratio, not
# one the program is told through its environment).
set -eu
tmp=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" "$tmp/home" "$tmp/config"
chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
socket=trellion-test
weston --backend=headless-backend.so --socket="$socket" --width=1600 --height=1000 \
    --idle-time=0 --no-config ${WESTON_SCALE:+--scale="$WESTON_SCALE"} >"$tmp/log" 2>&1 &
server=$!
# The compositor takes clients once its socket is there. It is waited for
# as long as it runs, however busy the machine: only its exit ends the wait
# (the test's own time limit bounds a compositor that hangs).
until [ -S "$tmp/run/$socket" ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "the compositor did not start:" >&2
        cat "$tmp/log" >&2 || true
        exit 1
    fi
    sleep 0.05
done
unset DISPLAY
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
