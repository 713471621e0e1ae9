#!/usr/bin/env bash
# Draws the logo and the icons from their SVG sources in scripts/icons/ (needs rsvg-convert: apt-get install librsvg2-bin).
# The PNG and ICO files are committed; run this only after changing a source.
set -euo pipefail
cd "$(dirname "$0")/.."

render() { rsvg-convert --width "$2" --height "$2" "scripts/icons/$1" --output "$3"; }

render logo.svg 400 ui/static/logo.png            # drawn at 200 x 200 on the splash page; sharp at scale 2
render app-icon.svg 64 ui/static/favicon.png
render app-icon.svg 16 host/shell/resources/window-icon.png
render app-icon.svg 256 packaging/linux/icons/Corvane-256.png   # the hicolor theme's 256 px launcher icon

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32 48; do render app-icon.svg "$size" "$tmp/$size.png"; done

# An ICO file is a directory of images; PNG entries are allowed since Windows Vista.
python3 - "$tmp" ui/static/favicon.ico <<'PY'
import struct, sys
folder, target = sys.argv[1], sys.argv[2]
images = [(size, open(f"{folder}/{size}.png", "rb").read()) for size in (16, 32, 48)]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries, data = b"", b""
for size, png in images:
    entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(png), offset + len(data))
    data += png
open(target, "wb").write(header + entries + data)
PY
echo "icons written"
