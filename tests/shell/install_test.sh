#!/usr/bin/env bash
# Installs the program under a scratch prefix and checks its desktop entry,
# its MIME type and the help pages beside it: desktop-file-validate accepts
# the entry, it opens documents with %F, and update-mime-database maps both
# document extensions.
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
update-mime-database "$prefix/share/mime"
for extension in vqd vq4; do
    grep -q "application/x-trellion-document:\*\.$extension$" "$prefix/share/mime/globs2" ||
        { echo "no MIME type for .$extension" >&2; exit 1; }
done
echo "installed entry and MIME type are sound"
