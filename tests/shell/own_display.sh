#!/bin/sh
# Runs a command on a virtual display of its own: tests that run side by side
# then share neither a clipboard nor the window activation.
set -eu
tmp=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$tmp"' EXIT
# The server picks a free display itself and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
server=$!
while [ ! -s "$tmp/display" ]; do
    if ! kill -0 "$server" 2>/dev/null; then cat "$tmp/log" >&2; exit 1; fi
    sleep 0.05
done
DISPLAY=":$(cat "$tmp/display")" "$@"
