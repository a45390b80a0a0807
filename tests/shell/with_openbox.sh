#!/bin/sh
# Runs a command on a virtual display of its own under a window manager
# (Openbox): the window manager decorates, places and activates the windows,
# as a desktop does. Both are started here and stopped when the command ends.
set -eu
tmp=$(mktemp -d)
server=
manager=
trap 'kill $manager $server 2>/dev/null || true; rm -rf "$tmp"' EXIT
# The server picks a free display itself and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
server=$!
while [ ! -s "$tmp/display" ]; do
    if ! kill -0 "$server" 2>/dev/null; then cat "$tmp/log" >&2; exit 1; fi
    sleep 0.05
done
DISPLAY=":$(cat "$tmp/display")"
export DISPLAY
# The window manager's own settings, not the user's.
mkdir -p "$tmp/config"
XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable >"$tmp/manager.log" 2>&1 &
manager=$!
# It manages windows once it has put its check window on the root.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if ! kill -0 "$manager" 2>/dev/null; then
        echo "the window manager did not start:" >&2
        cat "$tmp/manager.log" >&2 || true
        exit 1
    fi
    sleep 0.05
done
"$@"
