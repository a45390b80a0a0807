#!/usr/bin/env bash
# Installs the program under a scratch prefix and checks its desktop entry,
# its MIME type, its thumbnailer entry and the help pages beside it:
# desktop-file-validate accepts the entry, it opens documents with %F, the
# install itself refreshes the prefix's MIME and desktop databases so that a
# .vqd file is known by its type and offered to the program, and the thumbnailer's
# Exec line, run as a file manager runs it, draws a lesson and an older
# document as PNG pictures no larger than the size asked for.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
desktop="$prefix/share/applications/trellion.desktop"
test -x "$prefix/bin/trellion"
test -f "$prefix/bin/Trellion Help/Reference Center/index.html"
desktop-file-validate "$desktop"
grep -qx 'Exec=trellion %F' "$desktop"
# What a file manager sees: the type through the shared MIME database, with
# nothing but the prefix's and the system's data folders.
home=$(mktemp -d -p "$prefix")
for extension in vqd vq4; do
    copy="$home/lesson.$extension"
    cp "$(dirname "$0")/lesson.vqd" "$copy"
    type=$(env XDG_DATA_HOME="$home" XDG_DATA_DIRS="$prefix/share:/usr/share" \
        gio info -a standard::content-type "$copy" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-trellion-document ] || { echo "a .$extension file is of type '$type'" >&2; exit 1; }
done
grep -q '^application/x-trellion-document=.*trellion.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    { echo "the desktop database does not offer the program for documents" >&2; exit 1; }
thumbnailer="$prefix/share/thumbnailers/trellion.thumbnailer"
grep -qx 'MimeType=application/x-trellion-document;' "$thumbnailer"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
source=$(cd "$(dirname "$0")/../.." && pwd)
for document in "$source/tests/shell/lesson.vqd" "$source/tests/document/legacy/le_coords.vqd"; do
    out=$(mktemp --suffix=.png -p "$prefix")
    rm -f "$out"
    # A file manager fills in the input file, the output file and the size.
    command=${exec_line//%i/\"$document\"}
    command=${command//%o/\"$out\"}
    command=${command//%s/128}
    (cd "$prefix/bin" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$prefix/bin:$PATH" sh -c "$command")
    python3 - "$out" <<'PNG'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
assert max(width, height) == 128, ("a page larger than the size fills it", width, height)
assert depth == 8 and colour in (2, 6), (depth, colour)
# The pixels, unfiltered row by row.
at, idat = 8, b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        idat += data[at + 8:at + 8 + length]
    at += 12 + length
raw, step = zlib.decompress(idat), 3 if colour == 2 else 4
stride, rows, prior = width * step, [], bytearray(width * step)
for y in range(height):
    kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = row[x - step] if x >= step else 0
        b, c = prior[x], prior[x - step] if x >= step else 0
        p = a + b - c
        nearest = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
        row[x] = (row[x] + (0, a, b, (a + b) // 2, nearest)[kind]) & 0xFF
    rows.append(row)
    prior = row
pixels = [bytes(r[x:x + 3]) for r in rows for x in range(0, stride, step)]
white = sum(1 for p in pixels if min(p) > 240)
inked = sum(1 for p in pixels if min(p) < 200)
assert white > len(pixels) // 2, "the page's white ground"
assert inked > 40, "the figure is drawn"
PNG
done
echo "installed entry, MIME type and thumbnailer are sound"
