#!/usr/bin/env bash
# The thumbnailer on a damaged document, run as a file manager runs it: the
# program ends on its own with code 1 and writes no picture; it neither
# aborts nor meets a sanitizer report.
set -u
program=$1
document=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out="$scratch/thumbnail.png"
# A sanitizer report ends the program with a code of its own, never 1.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=86"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=86"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" -thumbnail "$document" "$out" 128 2>"$scratch/errors"
status=$?
cat "$scratch/errors" >&2
if [ "$status" -ne 1 ]; then
    echo "the thumbnailer ended with $status, not 1" >&2
    exit 1
fi
if grep -qE 'Sanitizer|runtime error|double free' "$scratch/errors"; then
    echo "the thumbnailer met a fault" >&2
    exit 1
fi
if [ -e "$out" ]; then
    echo "a picture was written of a damaged document" >&2
    exit 1
fi
echo "no picture of the damaged document, and a plain failure"
