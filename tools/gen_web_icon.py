#!/usr/bin/env python3
"""Draws the web page's icon (web/icon-192.png, web/icon-512.png): the arena
seen from above with the player's ball pushing another one to the rim, on the
page's night blue. Full-bleed squares, so a phone may mask them to any shape.

  python3 tools/gen_web_icon.py [--check]
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (0x1B, 0x23, 0x40)
# (centre x, centre y, radius) in units of the icon's side; colour; highlight.
DISCS = [
    ((0.50, 0.54, 0.40), (0x2E, 0x3A, 0x66), None),     # arena rim
    ((0.50, 0.54, 0.36), (0x4F, 0xB3, 0xD9), None),     # arena floor
    ((0.39, 0.60, 0.135), (0xFF, 0xB3, 0x40), (0xFF, 0xE2, 0xA8)),  # the player's ball
    ((0.66, 0.42, 0.105), (0xE8, 0x4F, 0x6A), (0xFF, 0xB0, 0xBE)),  # the other ball
]


def coverage(px, py, cx, cy, r, size):
    """Share of the pixel inside the circle (4x4 samples)."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            x = (px + (sx + 0.5) / 4) / size
            y = (py + (sy + 0.5) / 4) / size
            inside += (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside / 16


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            c = list(BACKGROUND)
            for (cx, cy, r), colour, light in DISCS:
                if abs(px / size - cx) > r + 2 / size or abs(py / size - cy) > r + 2 / size:
                    continue
                a = coverage(px, py, cx, cy, r, size)
                if a == 0:
                    continue
                fill = colour
                if light:
                    # A soft highlight towards the top-left, as the game lights its balls.
                    d = math.hypot(px / size - (cx - r * 0.35), py / size - (cy - r * 0.35)) / r
                    t = max(0.0, 1.0 - d * 1.4)
                    fill = tuple(round(colour[i] + (light[i] - colour[i]) * t) for i in range(3))
                c = [round(c[i] + (fill[i] - c[i]) * a) for i in range(3)]
            row += bytes(c)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def main():
    check = "--check" in sys.argv[1:]
    out = Path(__file__).resolve().parent.parent / "web"
    stale = []
    for size in (192, 512):
        path = out / f"icon-{size}.png"
        png = render(size)
        if check:
            if not path.exists() or path.read_bytes() != png:
                stale.append(str(path))
        else:
            path.write_bytes(png)
    if stale:
        print("out of date (run python3 tools/gen_web_icon.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
