#!/bin/sh
# Runs a command beside an audio server of its own: a private PulseAudio
# whose only output is a null sink named "heard" at the program's rate, so
# that a test can record what reached it from the sink's monitor. The
# command sees the server through PULSE_SERVER and its process id through
# TRELLION_SOUND_SERVER_PID (to stop it mid-sound).
set -eu
tmp=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" "$tmp/home" "$tmp/config"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run" PULSE_RUNTIME_PATH="$tmp/run"
socket="$tmp/native"
# No configuration file: only the two modules below, no D-Bus, no real card.
pulseaudio -n -F /dev/null --daemonize=no --exit-idle-time=-1 --use-pid-file=false \
    --log-target=file:"$tmp/log" \
    --load="module-null-sink sink_name=heard rate=22050 channels=2 format=s16le" \
    --load="module-native-protocol-unix socket=$socket auth-anonymous=1" &
server=$!
export PULSE_SERVER="unix:$socket"
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -gt 400 ]; then
        echo "the audio server did not start:" >&2
        cat "$tmp/log" >&2 || true
        exit 1
    fi
    sleep 0.05
done
TRELLION_SOUND_SERVER_PID=$server TRELLION_SOUND_MONITOR=heard.monitor "$@"
