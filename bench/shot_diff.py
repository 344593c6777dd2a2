#!/usr/bin/env python3
"""Compares two screenshots of the same size (8-bit RGB or RGBA PNGs, as the
game writes them): how many pixels differ, by how much, and where.

    python3 bench/shot_diff.py before.png after.png [--out diff.png] [--crop x,y,w,h --zoom 2 --crop-out c.png]

--out writes a picture of the differences (changed pixels white, scaled by
their size, on black); --crop-out writes the two pictures' crops side by
side, enlarged --zoom times, for a closer look at edges."""
import argparse
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: only 8-bit RGB or RGBA PNGs")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[j] for j in range(stride) if j % channels < 3) if channels == 4 else bytes(line))
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--out")
    ap.add_argument("--crop")
    ap.add_argument("--zoom", type=int, default=2)
    ap.add_argument("--crop-out")
    a = ap.parse_args()
    w1, h1, r1 = read_png(a.before)
    w2, h2, r2 = read_png(a.after)
    if (w1, h1) != (w2, h2):
        sys.exit(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
    changed = big = 0
    worst = 0
    box = [w1, h1, -1, -1]
    diff_rows = []
    for y in range(h1):
        a_row, b_row = r1[y], r2[y]
        out = bytearray(w1 * 3)
        for x in range(w1):
            d = max(abs(a_row[3 * x + c] - b_row[3 * x + c]) for c in range(3))
            if d:
                changed += 1
                big += d > 24
                worst = max(worst, d)
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                out[3 * x:3 * x + 3] = bytes([min(255, 64 + 4 * d)] * 3)
        diff_rows.append(out)
    n = w1 * h1
    print(f"{w1}x{h1}: {changed} pixels differ ({100.0 * changed / n:.2f} %), {big} by more than 24 levels "
          f"({100.0 * big / n:.2f} %), most {worst} levels" +
          (f", within x {box[0]}..{box[2]}, y {box[1]}..{box[3]}" if changed else ""))
    if a.out:
        write_png(a.out, w1, h1, diff_rows)
    if a.crop and a.crop_out:
        x0, y0, cw, ch = (int(v) for v in a.crop.split(","))
        z = a.zoom
        rows = []
        for y in range(y0, y0 + ch):
            line = bytearray()
            for src in (r1, r2):
                for x in range(x0, x0 + cw):
                    line += bytes(src[y][3 * x:3 * x + 3]) * z
                line += b"\xff\x00\xff" * 4
            rows.extend([line] * z)
        write_png(a.crop_out, len(rows[0]) // 3, len(rows), rows)


if __name__ == "__main__":
    main()
