#!/bin/sh
# Runs a command on a virtual display of its own (own_display.sh starts it)
# under a window manager (Openbox): the window manager decorates, places and
# activates the windows, as a desktop does. Both are stopped when the command
# ends.
set -eu
# First the display: this script runs again on it, told so by --on-display.
if [ "${1:-}" != --on-display ]; then
    exec "$(dirname "$0")/own_display.sh" sh "$0" --on-display "$@"
fi
shift
tmp=$(mktemp -d)
manager=
# Stopped and waited for before own_display.sh stops the display under it.
trap 'kill $manager 2>/dev/null && wait $manager; rm -rf "$tmp"' EXIT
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
