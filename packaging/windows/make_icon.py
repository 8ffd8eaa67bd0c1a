#!/usr/bin/python3
"""Packs the game's PNG icons into one Windows icon file.

    make_icon.py OUTPUT.ico ICON.png...

Each picture is stored as PNG inside the icon, as Windows has read since
Vista, so the packed sizes are the drawn ones, unscaled.
"""
import struct
import sys

output, pictures = sys.argv[1], sys.argv[2:]
entries = []
for path in pictures:
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("%s: not a PNG picture" % path)
    width, height = struct.unpack(">II", data[16:24])
    if width > 256 or height > 256:
        sys.exit("%s: %dx%d is larger than an icon may be" % (path, width, height))
    entries.append((width, height, data))
entries.sort(key=lambda e: e[0])

header = struct.pack("<HHH", 0, 1, len(entries))
offset = len(header) + 16 * len(entries)
directory, images = b"", b""
for width, height, data in entries:
    # 256 is written as 0; colour count, planes and depth as for 32-bit pictures.
    directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    images += data
    offset += len(data)
with open(output, "wb") as f:
    f.write(header + directory + images)
