#!/usr/bin/env python3
"""Draws the interface sprites under resources/Textures/UI/ (Python standard library only).

Shapes are signed-distance functions drawn on a supersampled grid (each pixel
averages SS x SS samples, each sample edge-softened over one sample) and
composited back to front; the result is written as 8-bit RGBA PNGs with zlib.

  tools/gen_sprites.py                  write every sprite
  tools/gen_sprites.py --sheet FILE     also write a contact sheet of them all
  tools/gen_sprites.py --only PREFIX    write only the sprites whose key starts so

The ball-skin icons read each ball template's material under
resources/Prefabs/Character/ (its colours, pattern and animal face: the animal
balls get a portrait with the face the game paints on them), the stage icons
read resources/Data/themes.json and the arena templates under
resources/Prefabs/Stage/.
"""
import argparse
import glob
import json
import math
import multiprocessing
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")
OUT = os.path.join(RES, "Textures", "UI")
SS = 3  # samples per pixel along each axis


# ---------------------------------------------------------------- PNG output

def write_png(path, w, h, rgba):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(rgba[y * w * 4:(y + 1) * w * 4])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- colours

def hexc(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, k):
    """k < 0 darkens towards black, k > 0 lightens towards white."""
    return mix(c, (0, 0, 0), -k) if k < 0 else mix(c, (1, 1, 1), k)


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


# ---------------------------------------------------------------- shapes (signed distance, unit = sprite pixel)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def d(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)
    return d


def rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return d


def polygon(pts, r=0.0):
    """Polygon (any winding), rounded by r."""
    n = len(pts)

    def d(x, y):
        best = 1e18
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey or 1e-9))
            dd = (wx - ex * t) ** 2 + (wy - ey * t) ** 2
            if dd < best:
                best = dd
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        s = math.sqrt(best)
        return (-s if inside else s) - r
    return d


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sub(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def offset(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def grow(f, r):
    return lambda x, y: f(x, y) - r


def star_pts(cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        a = rot + i * math.pi / n
        rr = ro if i % 2 == 0 else ri
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return pts


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [0.0] * (self.W * self.H * 4)  # straight-alpha RGBA floats, row 0 = top

    def fill(self, sdf, color, alpha=1.0, soft=0.0, bbox=None):
        """Composites a shape over the canvas. color: (r,g,b) or fn(x,y)->(r,g,b) in
        sprite pixels; soft widens the edge (a blur in sprite pixels)."""
        W, H, px = self.W, self.H, self.px
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        sx0, sy0 = max(0, int(x0 * SS) - 2), max(0, int(y0 * SS) - 2)
        sx1, sy1 = min(W, int(math.ceil(x1 * SS)) + 2), min(H, int(math.ceil(y1 * SS)) + 2)
        edge = 1.0 / SS + soft
        fn = color if callable(color) else None
        inv = 1.0 / SS
        for sy in range(sy0, sy1):
            y = (sy + 0.5) * inv
            row = sy * W
            for sx in range(sx0, sx1):
                x = (sx + 0.5) * inv
                d = sdf(x, y)
                if d >= edge * 0.5:
                    continue
                cov = clamp(0.5 - d / edge) * alpha
                if cov <= 0:
                    continue
                c = fn(x, y) if fn else color
                ca = cov * (c[3] if len(c) > 3 else 1.0)
                i = (row + sx) * 4
                da = px[i + 3]
                oa = ca + da * (1 - ca)
                if oa <= 0:
                    continue
                k = da * (1 - ca)
                px[i] = (c[0] * ca + px[i] * k) / oa
                px[i + 1] = (c[1] * ca + px[i + 1] * k) / oa
                px[i + 2] = (c[2] * ca + px[i + 2] * k) / oa
                px[i + 3] = oa

    def rgba8(self):
        """Box-filters the samples down to pixels (premultiplied average)."""
        out = bytearray(self.w * self.h * 4)
        px, W, n = self.px, self.W, float(SS * SS)
        for y in range(self.h):
            for x in range(self.w):
                r = g = b = a = 0.0
                for sy in range(y * SS, y * SS + SS):
                    i = (sy * W + x * SS) * 4
                    for _ in range(SS):
                        pa = px[i + 3]
                        r += px[i] * pa
                        g += px[i + 1] * pa
                        b += px[i + 2] * pa
                        a += pa
                        i += 4
                o = (y * self.w + x) * 4
                if a > 0:
                    out[o] = int(clamp(r / a) * 255 + 0.5)
                    out[o + 1] = int(clamp(g / a) * 255 + 0.5)
                    out[o + 2] = int(clamp(b / a) * 255 + 0.5)
                out[o + 3] = int(clamp(a / n) * 255 + 0.5)
        return out


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp((y - y0) / ((y1 - y0) or 1)))


def outlined(cv, sdf, color, outline, width, shadow=True, bbox=None):
    """The house style: a soft drop shadow, a dark outline, the fill."""
    if shadow:
        cv.fill(offset(grow(sdf, width), 0, 4), (0, 0, 0, 0.28), soft=3, bbox=bbox)
    cv.fill(grow(sdf, width), outline, bbox=bbox)
    cv.fill(sdf, color, bbox=bbox)


# ---------------------------------------------------------------- buttons and panels

BUTTONS = {
    "ButtonGreen": "#5BD15B", "ButtonBlue": "#3FA2F7", "ButtonOrange": "#FF9F2E",
    "ButtonGrey": "#A9B1BC", "ButtonRed": "#F2544B", "ButtonPurple": "#A66CF0",
    "ButtonWhite": "#FFFFFF",  # tinted in the scene
}


def button(hexcolor):
    # 96 x 96, corners of radius 26: a 9-slice border of 32 pixels on every side.
    c = hexc(hexcolor)
    cv = Canvas(96, 96)
    cv.fill(rrect(4, 8, 92, 94, 26), (0, 0, 0, 0.22), soft=2)           # shadow
    cv.fill(rrect(4, 4, 92, 90, 26), shade(c, -0.35))                    # lip
    cv.fill(rrect(4, 4, 92, 82, 26), vgrad(shade(c, 0.18), c, 4, 82))    # face
    cv.fill(rrect(14, 10, 82, 34, 12), (1, 1, 1, 0.30), soft=1)         # highlight
    return cv


def panel(dark):
    cv = Canvas(96, 96)
    cv.fill(rrect(4, 8, 92, 94, 26), (0, 0, 0, 0.25), soft=3)
    if dark:
        cv.fill(rrect(4, 4, 92, 90, 26), (0.10, 0.12, 0.24, 0.88))
        cv.fill(rrect(8, 8, 88, 86, 22), (0.16, 0.19, 0.34))
    else:
        cv.fill(rrect(4, 4, 92, 90, 26), (0.80, 0.84, 0.92))
        cv.fill(rrect(4, 4, 92, 84, 26), vgrad((1, 1, 1), (0.94, 0.96, 1.0), 4, 84))
    return cv


def tab():
    # 96 x 96 like the buttons (32-pixel border), rounded on top only: it
    # stands on the panel below it.
    cv = Canvas(96, 96)
    cv.fill(rrect(4, 8, 92, 130, 26), (0, 0, 0, 0.18), soft=2)
    cv.fill(rrect(4, 4, 92, 130, 26), (0.80, 0.84, 0.92))
    cv.fill(rrect(8, 8, 88, 130, 22), vgrad((1, 1, 1), (0.93, 0.95, 1.0), 8, 96))
    return cv


def bar(fill):
    # 96 x 56 rounded track or fill: a 24-pixel border on every side, the
    # middle eight rows and 48 columns stretch.
    cv = Canvas(96, 56)
    if fill:
        cv.fill(rrect(2, 2, 94, 54, 22), vgrad((1, 1, 1), (0.78, 0.78, 0.78), 2, 54))
        cv.fill(rrect(10, 8, 86, 22, 7), (1, 1, 1, 0.45), soft=1)
        cv.fill(rrect(2, 42, 94, 54, 10), (0, 0, 0, 0.12))
        cv.fill(sub(rrect(2, 2, 94, 54, 22), rrect(2, 0, 94, 50, 22)), (0, 0, 0, 0.18))
    else:
        cv.fill(rrect(2, 2, 94, 54, 22), (0.05, 0.06, 0.12, 0.85))
        cv.fill(rrect(2, 2, 94, 16, 10), (0, 0, 0, 0.35))
    return cv


def glow():
    cv = Canvas(128, 128)

    def col(x, y):
        d = math.hypot(x - 64, y - 64) / 62
        return (1, 1, 1, clamp(1 - d) ** 2)
    cv.fill(circle(64, 64, 62), col)
    return cv


def arrow():
    # The marker over the player's ball: a gold chevron pointing down.
    cv = Canvas(96, 96)
    tri = polygon([(14, 22), (82, 22), (48, 78)], 9)
    cv.fill(offset(grow(tri, 6), 0, 4), (0, 0, 0, 0.3), soft=3)
    cv.fill(grow(tri, 6), INK)
    cv.fill(tri, vgrad(hexc("#FFE37A"), GOLD_D, 14, 78))
    cv.fill(polygon([(24, 28), (52, 28), (36, 50)], 4), (1, 1, 1, 0.35))
    return cv


def wing(left):
    # An angel wing for the life saver: three feathers fanning out from the
    # root (at the ball's side), white with a pale blue shade.
    cv = Canvas(128, 64)
    mx = (lambda x: 128 - x) if left else (lambda x: x)
    feathers = [((10, 36), (112, 14), 13), ((10, 40), (100, 34), 11), ((10, 44), (82, 52), 9)]
    body = union(*[capsule(mx(a[0]), a[1], mx(b[0]), b[1], r) for a, b, r in feathers])
    cv.fill(offset(grow(body, 4), 0, 3), (0, 0, 0, 0.25), soft=2)
    cv.fill(grow(body, 4), hexc("#5B7BB5"))
    cv.fill(body, vgrad((1, 1, 1), hexc("#D6E6FF"), 4, 60))
    for a, b, r in feathers[1:]:
        cv.fill(capsule(mx(a[0] + 10), a[1] - r + 3, mx(b[0] - 6), b[1] - r + 3, 1.4), (0.55, 0.66, 0.85, 0.7))
    return cv


def plain_circle():
    cv = Canvas(128, 128)
    cv.fill(circle(64, 64, 62), (1, 1, 1))
    return cv


def badge():
    cv = Canvas(64, 64)
    cv.fill(circle(32, 34, 29), (0, 0, 0, 0.25), soft=2)
    cv.fill(circle(32, 32, 29), (1, 1, 1))
    cv.fill(circle(32, 32, 24), vgrad(hexc("#FF6B5E"), hexc("#E23B32"), 8, 56))
    cv.fill(capsule(32, 18, 32, 36, 4.2), (1, 1, 1))
    cv.fill(circle(32, 45, 4.4), (1, 1, 1))
    return cv


# ---------------------------------------------------------------- icons (128 x 128)

INK = hexc("#23304A")  # outline colour of every icon
GOLD, GOLD_D = hexc("#FFC928"), hexc("#E08A00")


def icon(draw):
    cv = Canvas(128, 128)
    draw(cv)
    return cv


def coin(cv, cx=64, cy=64, r=46):
    outlined(cv, circle(cx, cy, r), GOLD_D, INK, 6)
    cv.fill(circle(cx, cy - 4, r - 4), GOLD)
    cv.fill(ring(cx, cy - 4, r - 16, 5), GOLD_D)
    cv.fill(polygon(star_pts(cx, cy - 4, r * 0.42, r * 0.18), 1.5), hexc("#FFF1A8"))
    cv.fill(ellipse(cx - r * 0.45, cy - r * 0.5, r * 0.22, r * 0.12), (1, 1, 1, 0.7), soft=1)


def play(cv):
    outlined(cv, polygon([(40, 24), (40, 104), (104, 64)], 8), (1, 1, 1), INK, 6)


def pause(cv):
    outlined(cv, union(rrect(30, 24, 56, 104, 8), rrect(72, 24, 98, 104, 8)), (1, 1, 1), INK, 6)


def check(cv):
    outlined(cv, union(capsule(28, 66, 52, 90, 10), capsule(52, 90, 100, 38, 10)), hexc("#5BD15B"), INK, 6)


def close(cv):
    outlined(cv, union(capsule(36, 36, 92, 92, 10), capsule(92, 36, 36, 92, 10)), (1, 1, 1), INK, 6)


def gear(cv):
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        teeth.append(capsule(64 + ca * 30, 64 + sa * 30, 64 + ca * 44, 64 + sa * 44, 10))
    body = sub(union(circle(64, 64, 36), *teeth), circle(64, 64, 14))
    outlined(cv, body, hexc("#C4CCD8"), INK, 6)
    cv.fill(ring(64, 64, 24, 4), hexc("#9AA5B5"))


def speaker(cv):
    body = union(rrect(20, 48, 48, 80, 6), polygon([(36, 64), (70, 28), (70, 100)], 6))
    outlined(cv, body, (1, 1, 1), INK, 6)


def sound(cv):
    speaker(cv)
    for r in (22, 38):
        arc = inter(ring(66, 64, r, 9), lambda x, y: 80 - x)
        outlined(cv, arc, (1, 1, 1), INK, 5, shadow=False)


def cross_mark(cv, cx, cy, s):
    outlined(cv, union(capsule(cx - s, cy - s, cx + s, cy + s, 7), capsule(cx + s, cy - s, cx - s, cy + s, 7)),
             hexc("#F2544B"), INK, 5, shadow=False)


def sound_off(cv):
    speaker(cv)
    cross_mark(cv, 96, 64, 14)


def phone(cv):
    outlined(cv, rrect(40, 18, 88, 110, 12), hexc("#3FA2F7"), INK, 6)
    cv.fill(rrect(47, 28, 81, 94, 5), hexc("#D8ECFF"))
    cv.fill(circle(64, 102, 3.5), hexc("#D8ECFF"))


def vibration(cv):
    phone(cv)
    for side in (-1, 1):
        x = 64 + side * 36
        zig = union(capsule(x, 36, x + side * 8, 50, 4), capsule(x + side * 8, 50, x, 64, 4),
                    capsule(x, 64, x + side * 8, 78, 4), capsule(x + side * 8, 78, x, 92, 4))
        cv.fill(grow(zig, 3), INK)
        cv.fill(zig, (1, 1, 1))


def vibration_off(cv):
    phone(cv)
    slash = capsule(26, 26, 102, 102, 7)
    cv.fill(grow(slash, 5), INK)
    cv.fill(slash, hexc("#F2544B"))


def video(cv):
    body = union(rrect(14, 36, 86, 96, 14), polygon([(80, 66), (112, 42), (112, 90)], 5))
    outlined(cv, body, hexc("#FF9F2E"), INK, 6)
    cv.fill(polygon([(42, 50), (42, 82), (66, 66)], 3), (1, 1, 1))


def lock(cv):
    outlined(cv, sub(capsule(64, 32, 64, 64, 26), capsule(64, 32, 64, 64, 13)), hexc("#C4CCD8"), INK, 6)
    outlined(cv, rrect(26, 54, 102, 112, 12), GOLD, INK, 6, shadow=False)
    cv.fill(rrect(26, 54, 102, 64, 6), (1, 1, 1, 0.35))
    cv.fill(union(circle(64, 78, 8), capsule(64, 80, 64, 96, 4.5)), INK)


def bolt_pts():
    return [(72, 12), (30, 72), (60, 72), (50, 116), (98, 50), (68, 50), (82, 12)]


def force(cv):
    outlined(cv, polygon(bolt_pts(), 3), hexc("#FF5A4E"), INK, 6)
    cv.fill(polygon([(72, 18), (40, 66), (52, 66), (76, 24)], 1), (1, 1, 1, 0.45))


def shield_sdf(cx, cy, s, r=6):
    pts = [(cx - s, cy - s * 0.9), (cx, cy - s * 1.1), (cx + s, cy - s * 0.9), (cx + s, cy + s * 0.05),
           (cx + s * 0.55, cy + s * 0.7), (cx, cy + s * 1.05), (cx - s * 0.55, cy + s * 0.7), (cx - s, cy + s * 0.05)]
    return polygon(pts, r)


def resistance(cv):
    outlined(cv, shield_sdf(64, 62, 40), hexc("#3FA2F7"), INK, 6)
    cv.fill(inter(shield_sdf(64, 62, 40), lambda x, y: x - 64), hexc("#2B84D6"))
    cv.fill(shield_sdf(64, 62, 24, 4), (1, 1, 1, 0.35))


def coin_upgrade(cv):
    coin(cv, 56, 70, 40)
    arrow = polygon([(96, 14), (120, 42), (106, 42), (106, 66), (86, 66), (86, 42), (72, 42)], 2)
    outlined(cv, arrow, hexc("#5BD15B"), INK, 5)


def skin(cv):
    ball(cv, (0.96, 0.42, 0.68), "stripes", (1.0, 0.85, 0.3), 64, 62, 46)
    st = polygon(star_pts(102, 26, 15, 6), 1)
    cv.fill(grow(st, 4), INK)
    cv.fill(st, (1, 1, 1))


def hand(cv):
    finger = capsule(54, 22, 54, 70, 11)
    palm = union(rrect(36, 58, 98, 112, 18), capsule(75, 62, 75, 72, 10), capsule(92, 66, 92, 76, 9),
                 capsule(40, 84, 28, 66, 9))
    shape = union(finger, palm)
    outlined(cv, shape, (1, 1, 1), INK, 6)
    cv.fill(rrect(46, 22, 62, 36, 6), hexc("#FFD2C4"))
    cv.fill(ring(54, 22, 20, 4), (1, 1, 1, 0.8))


def gift(cv):
    outlined(cv, rrect(20, 52, 108, 112, 8), hexc("#F2544B"), INK, 6)
    outlined(cv, rrect(14, 38, 114, 60, 8), hexc("#FF6B5E"), INK, 6, shadow=False)
    cv.fill(rrect(56, 38, 72, 112, 2), GOLD)
    for side in (-1, 1):
        loop = ring(64 + side * 16, 26, 12, 7)
        cv.fill(grow(loop, 3), INK)
        cv.fill(loop, GOLD)
    cv.fill(circle(64, 36, 8), GOLD_D)


def star(cv):
    outlined(cv, polygon(star_pts(64, 68, 54, 24), 5), GOLD, INK, 6)
    cv.fill(polygon(star_pts(64, 68, 30, 14), 3), hexc("#FFE68A"))


def clock(cv):
    # A stopwatch run out: its hand back at the top, the face's last sector red.
    outlined(cv, union(circle(64, 72, 44), rrect(54, 12, 74, 32, 5), capsule(100, 30, 108, 22, 7)), (1, 1, 1), INK, 6)
    cv.fill(circle(64, 72, 35), hexc("#FFF4F2"))
    cv.fill(inter(circle(64, 72, 35), lambda x, y: max(64 - x, (x - 64) * 0.5 + (y - 72) * 0.866)), hexc("#F2544B"))
    for a in range(12):
        t = a * math.pi / 6
        cv.fill(capsule(64 + math.sin(t) * 29, 72 - math.cos(t) * 29, 64 + math.sin(t) * 33, 72 - math.cos(t) * 33, 2),
                INK + (0.45,))
    cv.fill(capsule(64, 72, 64, 44, 5), INK)
    cv.fill(circle(64, 72, 7), INK)
    cv.fill(ellipse(46, 50, 10, 6), (1, 1, 1, 0.8), soft=1)


def fall(cv):
    # A picture of the loss, not a control: the arena's edge and a ball
    # tumbling off it, with a few motion marks.
    top, side = hexc("#7BDB7B"), hexc("#3E9E4E")
    outlined(cv, union(ellipse(40, 84, 44, 14), rrect(-4, 84, 84, 102, 0), ellipse(40, 102, 44, 14)), side, INK, 5)
    cv.fill(ellipse(40, 84, 44, 14), top)
    cv.fill(sub(ellipse(40, 84, 28, 8.5), ellipse(40, 84, 24, 6.5)), shade(top, -0.18))
    for i, (x0, y0, x1, y1) in enumerate(((74, 24, 86, 36), (64, 36, 74, 46), (88, 14, 96, 22))):
        cv.fill(capsule(x0, y0, x1, y1, 3.5 - i * 0.6), (1, 1, 1, 0.9))
    outlined(cv, circle(98, 60, 20), hexc("#C9D3E0"), INK, 5)
    cv.fill(circle(98, 60, 16), hexc("#E8EEF6"))
    cv.fill(ellipse(91, 52, 6, 4), (1, 1, 1, 0.9), soft=1)
    for ex in (91, 105):  # dizzy eyes
        cv.fill(capsule(ex - 3.5, 61.5, ex + 3.5, 68.5, 1.8), INK)
        cv.fill(capsule(ex - 3.5, 68.5, ex + 3.5, 61.5, 1.8), INK)


ICONS = {
    "IconCoin": coin, "IconPlay": play, "IconSkin": skin, "IconSettings": gear, "IconSound": sound,
    "IconSoundOff": sound_off, "IconVibration": vibration, "IconVibrationOff": vibration_off,
    "IconVideo": video, "IconLock": lock, "IconCheck": check, "IconClose": close, "IconForce": force,
    "IconResistance": resistance, "IconCoinUpgrade": coin_upgrade, "IconPause": pause, "IconHand": hand,
    "IconGift": gift, "IconStar": star, "IconClock": clock, "IconFall": fall,
}


# ---------------------------------------------------------------- rank badges

METALS = {
    "Bronze": (hexc("#D9884A"), hexc("#9C5427")),
    "Silver": (hexc("#D5DCE6"), hexc("#8D99AA")),
    "Gold": (hexc("#FFD23F"), hexc("#D48A00")),
}

# Seven-segment numerals drawn as capsules in a 0..1 box: a top, b top-right,
# c bottom-right, d bottom, e bottom-left, f top-left, g middle.
SEG = {"a": ((0, 0), (1, 0)), "b": ((1, 0), (1, 0.5)), "c": ((1, 0.5), (1, 1)), "d": ((0, 1), (1, 1)),
       "e": ((0, 0.5), (0, 1)), "f": ((0, 0), (0, 0.5)), "g": ((0, 0.5), (1, 0.5))}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
          "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def numeral(text, cx, cy, h, stroke):
    w = h * 0.5
    gap = w * 0.55
    total = len(text) * w + (len(text) - 1) * gap
    parts = []
    for k, ch in enumerate(text):
        x0 = cx - total / 2 + k * (w + gap)
        y0 = cy - h / 2
        if ch == "1":  # a lone upright, centred in its cell, with a little flag
            parts.append(capsule(x0 + w * 0.6, y0, x0 + w * 0.6, y0 + h, stroke))
            parts.append(capsule(x0 + w * 0.6, y0, x0 + w * 0.1, y0 + h * 0.2, stroke))
            continue
        for s in DIGITS[ch]:
            (ax, ay), (bx, by) = SEG[s]
            parts.append(capsule(x0 + ax * w, y0 + ay * h, x0 + bx * w, y0 + by * h, stroke))
    return union(*parts)


def rank(metal, n):
    light, dark = METALS[metal]
    cv = Canvas(128, 128)
    sh = shield_sdf(64, 62, 44, 8)
    cv.fill(offset(grow(sh, 5), 0, 4), (0, 0, 0, 0.3), soft=3)
    cv.fill(grow(sh, 5), INK)
    cv.fill(sh, dark)
    inner = shield_sdf(64, 60, 36, 7)
    cv.fill(inner, vgrad(shade(light, 0.25), light, 20, 100))
    cv.fill(inter(inner, lambda x, y: 64 - x + (y - 60) * 0.2), (1, 1, 1, 0.18))
    # stars over the shield for the higher classes
    for k in range({"Bronze": 0, "Silver": 1, "Gold": 2}[metal]):
        sx = 64 + (k - ({"Silver": 0, "Gold": 0.5}[metal])) * 26
        st = polygon(star_pts(sx, 14, 11, 5), 1)
        cv.fill(grow(st, 3), INK)
        cv.fill(st, hexc("#FFF1A8"))
    num = numeral(str(n), 64, 60, 40, 5.5)
    cv.fill(offset(grow(num, 4), 0, 2), dark)
    cv.fill(grow(num, 4), INK)
    cv.fill(num, (1, 1, 1))
    return cv


# ---------------------------------------------------------------- shaded balls with patterns

SPOTS = [(0, 0, 1), (0.7, 0.5, 0.5), (-0.7, 0.45, 0.55), (0.1, -0.75, 0.65), (-0.5, -0.6, 0.6),
         (0.75, -0.45, 0.5), (-0.85, -0.1, 0.5), (0.4, 0.85, 0.35), (-0.35, 0.85, 0.4)]
SPOTS = [(a / math.sqrt(a * a + b * b + c * c), b / math.sqrt(a * a + b * b + c * c),
          c / math.sqrt(a * a + b * b + c * c)) for a, b, c in SPOTS]
LIGHT = (-0.45, -0.6, 0.66)
RING_POLE = (0.0, -0.41, 0.912)  # screen axes (y down): the rings' centre sits above the middle


def ball(cv, base, pattern=None, pcolor=None, cx=64, cy=62, r=48, rim=None, metallic=False, alpha=1.0,
         pattern_alpha=1.0):
    tilt = 0.35  # the pattern is turned a little towards the viewer

    def color(x, y):
        nx, ny = (x - cx) / r, (y - cy) / r
        nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
        c = base
        if pattern:
            # pattern space: turned about x by tilt
            py = ny * math.cos(tilt) - nz * math.sin(tilt)
            pz = ny * math.sin(tilt) + nz * math.cos(tilt)
            px = nx
            if pattern == "stripes":
                on = math.sin(math.asin(clamp(py, -1, 1)) * 5.0) > 0.15
            elif pattern == "rings":
                # thin rings round a pole at the top of the face, as the plasma ball wears them
                q = math.sqrt(max(0.0, 1 - (nx * RING_POLE[0] + ny * RING_POLE[1] + nz * RING_POLE[2]) ** 2))
                on = abs((q * 5.0) % 1.0 - 0.5) < 0.36 and q < 0.93
            elif pattern == "checker":
                lon = math.atan2(px, pz)
                lat = math.asin(clamp(py, -1, 1))
                on = (math.floor(lon / (math.pi / 4)) + math.floor(lat / (math.pi / 4))) % 2 == 0
            else:  # spots
                on = any(px * a + py * b + pz * c > 0.955 for a, b, c in SPOTS)
            if on:
                c = pcolor if pattern_alpha >= 1 else mix(base, pcolor, pattern_alpha)
        lam = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]
        # flat toon shading: three bands, softened
        k = 0.0 if lam > 0.25 else -0.18 if lam > -0.25 else -0.32
        out = shade(c, k)
        if metallic:
            out = shade(out, 0.45 * clamp(1 - abs(ny + 0.25) * 3.0) - 0.15 * clamp(ny))
        if rim:
            out = mix(out, rim, clamp((1 - nz) * 1.6) ** 2)
        return out + (alpha,)

    cv.fill(ellipse(cx, cy + r * 0.98, r * 0.75, r * 0.2), (0, 0, 0, 0.28), soft=3)
    cv.fill(circle(cx, cy, r + 5), INK + (alpha,))
    cv.fill(circle(cx, cy, r), color, bbox=(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))
    cv.fill(ellipse(cx - r * 0.38, cy - r * 0.45, r * 0.28, r * 0.16), (1, 1, 1, 0.75), soft=2)
    cv.fill(circle(cx - r * 0.62, cy - r * 0.18, r * 0.07), (1, 1, 1, 0.6))


# ---------------------------------------------------------------- animal balls

# The enemy balls wear animal faces that the ball shader paints on the sphere
# (GlRenderer.cpp, animal()); the icons paint the same marks at the same places
# and sizes, so a tile looks like the ball it unlocks. The face frame: x to the
# ball's right, y up, z out of the face; a point of the surface is a unit
# normal in it. The shader also rolls the face with the ball; the icon shows
# it at rest, seen a little from above as the game camera sees it.
FACES = ("panda", "lion", "hedgehog", "bee", "elephant")
FACE_PITCH = 0.2   # how far above the face the viewer stands (radians)
FACE_EDGE = 0.03   # half the soft edge of every mark, in normal units
# The face's up and forward directions in the sphere's own axes: the face
# looks along the sphere's -z and a little along -y (the sphere mesh's uv runs
# round its y axis, which the hedgehog's spines follow).
FACE_U, FACE_F = (0.0, 0.912, -0.41), (0.0, -0.41, -0.912)
WHITE, PUPIL, BLUSH = (0.98, 0.98, 0.98), (0.05, 0.05, 0.05), (1.0, 0.45, 0.55)


def smoothstep(a, b, x):
    t = clamp((x - a) / (b - a))
    return t * t * (3 - 2 * t)


def fract(x):
    return x - math.floor(x)


def scale(c, k):
    return tuple(v * k for v in c)


def spot(x, y):
    return (x, y, math.sqrt(max(1.0 - x * x - y * y, 0.0)))


def unit(x, y, z):
    k = math.sqrt(x * x + y * y + z * z)
    return (x / k, y / k, z / k)


def cap(n, d, r):
    """1 inside the round mark of radius r about the surface point d."""
    dist = math.sqrt((n[0] - d[0]) ** 2 + (n[1] - d[1]) ** 2 + (n[2] - d[2]) ** 2)
    return 1.0 - smoothstep(r - FACE_EDGE, r + FACE_EDGE, dist)


def oval(n, d, rx, ry):
    return 1.0 - smoothstep(0.85, 1.15, math.hypot((n[0] - d[0]) / rx, (n[1] - d[1]) / ry))


def eye(col, nm, x, y, r):
    # As the game draws them: big, ringed in ink.
    r *= 1.4
    col = mix(col, (0.06, 0.07, 0.12), cap(nm, spot(x, y), r * 1.2))
    col = mix(col, WHITE, cap(nm, spot(x, y), r))
    col = mix(col, PUPIL, cap(nm, spot(x - 0.01, y - 0.015), r * 0.66))
    return mix(col, (1, 1, 1), cap(nm, spot(x + r * 0.2, y + r * 0.24), r * 0.24))


BEE_WING = unit(0.75, 0.45, -0.5)  # on the back: the icon adds wings peeking out behind
ELEPHANT_EAR = unit(0.8, 0.2, 0.45)


def sphere_uv(n):
    """The sphere mesh's texture coordinates at face-frame normal n."""
    ly = n[1] * FACE_U[1] + n[2] * FACE_F[1]
    lz = n[1] * FACE_U[2] + n[2] * FACE_F[2]
    u = fract(math.atan2(lz, n[0]) / (2 * math.pi))
    v = math.acos(clamp(ly, -1.0, 1.0)) / math.pi
    return u, v


def animal_color(face, n, base, pat):
    fx, fy, front = n
    nm = (abs(fx), fy, front)  # mirrored onto the right half: one test per pair
    col = base
    if face == "panda":  # black ears and eye patches
        col = mix(col, pat, cap(nm, spot(0.6, 0.6), 0.3))
        e = spot(0.3, 0.1)
        qx, qy = nm[0] - e[0], nm[1] - e[1]
        qx, qy = qx * 0.87 + qy * 0.5, qy * 0.87 - qx * 0.5
        col = mix(col, pat, 1.0 - smoothstep(0.85, 1.15, math.hypot(qx / 0.17, qy / 0.23)))
        col = eye(col, nm, 0.3, 0.13, 0.095)
        col = mix(col, pat, oval(nm, spot(0.0, -0.12), 0.1, 0.07))
    elif face == "lion":  # a mane round the face, a light muzzle
        edge = 0.6 + 0.05 * math.sin(math.atan2(fy, fx) * 9.0)
        col = mix(col, pat, smoothstep(edge + 0.03, edge - 0.03, front) * smoothstep(-0.45, -0.3, front))
        col = mix(col, scale(base, 0.85), cap(nm, spot(0.45, 0.55), 0.14))
        col = mix(col, mix(base, (1.0, 0.95, 0.85), 0.65), oval(nm, spot(0.0, -0.2), 0.28, 0.17))
        col = mix(col, scale(pat, 0.45), oval(nm, spot(0.0, -0.09), 0.08, 0.055))
        col = eye(col, nm, 0.24, 0.14, 0.095)
        col = mix(col, BLUSH, 0.5 * cap(nm, spot(0.4, -0.1), 0.08))
    elif face == "hedgehog":  # dark spines all over but a small face
        edge = 0.5 + 0.1 * abs(fract(math.atan2(fy, fx) * 1.6) - 0.5)
        spines = smoothstep(edge - 0.03, edge + 0.03, math.hypot(fx * 0.85, fy + 0.04) + (0.0 if front >= 0 else 1.0))
        u, v = sphere_uv(n)
        grain = 1.0 if fract(u * 36.0 + v * 9.0) >= 0.5 else 0.0
        col = mix(col, mix(pat, tuple(min(1.0, c * 1.7 + 0.06) for c in pat), grain * 0.6), spines)
        col = mix(col, (0.08, 0.08, 0.08), oval(nm, spot(0.0, -0.1), 0.1, 0.08))
        col = eye(col, nm, 0.2, 0.1, 0.085)
        col = mix(col, BLUSH, 0.45 * cap(nm, spot(0.3, -0.14), 0.07))
    elif face == "bee":  # black bands, a black cap with feelers, white wings
        b = abs(fy)
        stripes = smoothstep(0.4, 0.43, b) - smoothstep(0.6, 0.63, b) + smoothstep(0.8, 0.83, b)
        col = mix(col, pat, clamp(stripes))
        col = mix(col, (0.97, 0.98, 1.0), 0.9 * cap(nm, BEE_WING, 0.45))
        col = mix(col, pat, cap(nm, spot(0.3, 0.84), 0.07))
        col = eye(col, nm, 0.26, 0.1, 0.12)
        col = mix(col, BLUSH, 0.5 * cap(nm, spot(0.45, -0.17), 0.08))
    elif face == "elephant":  # big ears, a trunk
        col = mix(col, scale(base, 0.78), cap(nm, ELEPHANT_EAR, 0.5))
        col = mix(col, pat, cap(nm, ELEPHANT_EAR, 0.36))
        trunk = (1.0 - smoothstep(0.11, 0.14, abs(fx))) * smoothstep(0.06, 0.0, fy) * (1.0 if front >= 0 else 0.0)
        col = mix(col, scale(base, 0.72 if fract(fy * 12.0) >= 0.5 else 0.86), trunk)
        col = eye(col, nm, 0.26, 0.17, 0.08)
        col = mix(col, (0.97, 0.95, 0.88), cap(nm, spot(0.2, -0.2), 0.06))
    return col


def rot_ellipse(cx, cy, rx, ry, angle):
    ca, sa = math.cos(angle), math.sin(angle)
    e = ellipse(0, 0, rx, ry)
    return lambda x, y: e((x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca)


def bee_wings(cv, cx, cy, r):
    """The white wings on the bee's back, peeking out behind it at the shoulders."""
    wings = union(*[rot_ellipse(cx + side * r * 0.78, cy - r * 0.7, r * 0.36, r * 0.22, side * -0.6)
                    for side in (-1, 1)])
    cv.fill(grow(wings, 4), INK)
    cv.fill(wings, vgrad((1, 1, 1), hexc("#D6E6FF"), cy - r * 1.1, cy - r * 0.4))
    for side in (-1, 1):
        cv.fill(capsule(cx + side * r * 0.62, cy - r * 0.6, cx + side * r * 0.92, cy - r * 0.86, 1.2),
                (0.55, 0.66, 0.85, 0.7))


def bee_feelers(cv, cx, cy, r, pat):
    """Two feelers rising from the black cap, each with a knob."""
    for side in (-1, 1):
        stalk = union(capsule(cx + side * r * 0.2, cy - r * 0.82, cx + side * r * 0.3, cy - r * 1.06, 2.4),
                      capsule(cx + side * r * 0.3, cy - r * 1.06, cx + side * r * 0.46, cy - r * 1.18, 2.4))
        knob = circle(cx + side * r * 0.5, cy - r * 1.2, 5.5)
        cv.fill(grow(union(stalk, knob), 3.5), INK)
        cv.fill(union(stalk, knob), pat)
        cv.fill(circle(cx + side * r * 0.5 - 1.5, cy - r * 1.2 - 1.8, 1.6), (1, 1, 1, 0.5))


def animal_icon(cv, face, base, pat, cx=64, cy=66, r=46):
    cp, sp = math.cos(FACE_PITCH), math.sin(FACE_PITCH)

    def color(x, y):
        sx, sy = (x - cx) / r, (cy - y) / r  # screen right and up
        sz = math.sqrt(max(0.0, 1 - sx * sx - sy * sy))
        # the face frame, seen from a little above the face
        n = (sx, sy * cp + sz * sp, sz * cp - sy * sp)
        c = animal_color(face, n, base, pat)
        lam = sx * LIGHT[0] - sy * LIGHT[1] + sz * LIGHT[2]
        # soft toon shading (the house style) and the darker edge the game gives animal balls
        k = -0.16 * smoothstep(0.3, 0.1, lam) - 0.14 * smoothstep(-0.2, -0.4, lam)
        out = scale(shade(c, k), 1.0 - 0.4 * (1.0 - sz) ** 4)
        return out

    cv.fill(ellipse(cx, cy + r * 0.98, r * 0.75, r * 0.2), (0, 0, 0, 0.28), soft=3)
    if face == "bee":
        bee_wings(cv, cx, cy, r)
    cv.fill(circle(cx, cy, r + 5), INK)
    cv.fill(circle(cx, cy, r), color, bbox=(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))
    if face == "bee":
        bee_feelers(cv, cx, cy, r, pat)
    cv.fill(ellipse(cx - r * 0.42, cy - r * 0.5, r * 0.24, r * 0.13), (1, 1, 1, 0.55), soft=2)
    cv.fill(circle(cx - r * 0.66, cy - r * 0.2, r * 0.06), (1, 1, 1, 0.45))


def ball_templates():
    out = []
    for f in sorted(glob.glob(os.path.join(RES, "Prefabs", "Character", "*", "*.json"))):
        rel = os.path.relpath(f, os.path.join(RES, "Prefabs", "Character"))[:-5].replace(os.sep, "/")
        with open(f) as fh:
            tpl = json.load(fh)
        mat = None
        stack = [tpl]
        while stack and mat is None:
            o = stack.pop()
            for c in o.get("components", []):
                m = c.get("fields", {}).get("material")
                if m:
                    mat = m
            stack.extend(o.get("children", []))
        if mat:
            out.append((rel, mat))
    return out


def skin_icon(mat):
    cv = Canvas(128, 128)
    col = tuple(mat.get("color", [1, 1, 1])[:3])
    if mat.get("face") in FACES:
        animal_icon(cv, mat["face"], col, tuple(mat.get("patternColor", col)[:3]))
        return cv
    floats = mat.get("floats", {})
    rim = mat.get("colors", {}).get("_RimColor")
    pc = mat.get("patternColor", col)
    ball(cv, col, mat.get("pattern"), tuple(pc[:3]), rim=tuple(rim[:3]) if rim else None,
         metallic=floats.get("_Metallic", 0) > 0.5, pattern_alpha=pc[3] if len(pc) > 3 else 1.0)
    return cv


def skin_key(rel):
    # "Flat01/BallPandaFlat01" -> "BallSkin/Flat01/IconBallPandaFlat01", as the skin list composes it
    return "BallSkin/" + rel.replace("/", "/Icon")


# ---------------------------------------------------------------- stage-theme icons

def stage_colors(theme):
    """(top, ring, side) of the theme's arena, read from its circle template."""
    tdir = os.path.join(RES, "Prefabs", "Stage", theme)
    files = sorted(glob.glob(os.path.join(tdir, "Stage*Circle*.json")))
    files = [f for f in files if "Group" not in os.path.basename(f)] + [f for f in files if "Group" in os.path.basename(f)]
    top = ringc = side = None
    for f in files:
        with open(f) as fh:
            txt = json.load(fh)
        stack = [txt]
        while stack:
            o = stack.pop(0)
            for c in o.get("components", []):
                m = c.get("fields", {}).get("material")
                if not m or "color" not in m:
                    continue
                if "Group" in os.path.basename(f):
                    side = side or tuple(m["color"][:3])
                elif top is None:
                    top = tuple(m["color"][:3])
                    ringc = tuple(m.get("patternColor", m["color"])[:3])
            stack.extend(o.get("children", []))
    top = top or (0.6, 0.6, 0.6)
    return top, ringc or shade(top, -0.1), side or shade(top, -0.4)


def stage_icon(theme):
    lt = theme["lighting"]
    sky, fog, eq, ground = hexc(lt["skyColor"]), hexc(lt["fogColor"]), hexc(lt["equatorColor"]), hexc(lt["groundColor"])
    top, ringc, side = stage_colors(theme["id"])
    cv = Canvas(128, 128)
    cv.fill(offset(circle(64, 64, 60), 0, 3), (0, 0, 0, 0.3), soft=3)
    cv.fill(circle(64, 64, 60), INK)
    cv.fill(circle(64, 64, 55), vgrad(sky, mix(fog, eq, 0.5), 10, 118))
    clip = circle(64, 64, 55)
    # a few far islands in the fog
    for x, y, rx in ((30, 50, 10), (98, 42, 8), (90, 96, 12)):
        cv.fill(inter(ellipse(x, y, rx, rx * 0.35), clip), mix(side, fog, 0.55))
    # the arena: a disc seen from above and in front
    cv.fill(inter(ellipse(64, 92, 40, 11), clip), (0, 0, 0, 0.25), soft=3)
    cv.fill(inter(union(ellipse(64, 80, 42, 16), rrect(22, 66, 106, 80, 0)), clip), side)
    cv.fill(inter(ellipse(64, 84, 30, 9), clip), shade(side, -0.25))
    cv.fill(ellipse(64, 66, 42, 16), top)
    for rr in (0.72, 0.42):
        cv.fill(inter(ellipse(64, 66, 42 * rr, 16 * rr), lambda x, y, rr=rr: -ellipse(64, 66, 42 * rr - 3, 16 * rr - 1.5)(x, y)), ringc)
    cv.fill(ellipse(50, 60, 12, 4), (1, 1, 1, 0.3), soft=2)
    if theme["id"] in ("Bonus", "SpecialBonus"):
        coin(cv, 64, 46, 16) if theme["id"] == "Bonus" else cv.fill(polygon(star_pts(64, 44, 18, 8), 2), GOLD)
    else:
        ball(cv, (0.62, 0.64, 0.68), None, None, 64, 56, 11, metallic=True)
    return cv


def soon_stage_icon():
    """The next theme when none follows yet ("Soon"): a colourless arena in the
    mist under a night sky, three dots where the ball would stand."""
    cv = Canvas(128, 128)
    cv.fill(offset(circle(64, 64, 60), 0, 3), (0, 0, 0, 0.3), soft=3)
    cv.fill(circle(64, 64, 60), INK)
    cv.fill(circle(64, 64, 55), vgrad(hexc("#323B5E"), hexc("#8C95B4"), 10, 118))
    clip = circle(64, 64, 55)
    side, top, ringc = hexc("#687089"), hexc("#B4BACB"), hexc("#959CB1")
    cv.fill(inter(ellipse(64, 92, 40, 11), clip), (0, 0, 0, 0.25), soft=3)
    cv.fill(inter(union(ellipse(64, 80, 42, 16), rrect(22, 66, 106, 80, 0)), clip), side)
    cv.fill(ellipse(64, 66, 42, 16), top)
    for rr in (0.72, 0.42):
        cv.fill(ellipse(64, 66, 42 * rr, 16 * rr), ringc)
        cv.fill(ellipse(64, 66, 42 * rr - 3, 16 * rr - 1.5), top)
    for dx in (-18, 0, 18):
        outlined(cv, circle(64 + dx, 44, 7), WHITE, INK, 3)
    return cv


# ---------------------------------------------------------------- everything

def all_sprites():
    sprites = {}
    for name, c in BUTTONS.items():
        sprites[name] = lambda c=c: button(c)
    sprites["Panel"] = lambda: panel(False)
    sprites["PanelDark"] = lambda: panel(True)
    sprites["Tab"] = tab
    sprites["BarBack"] = lambda: bar(False)
    sprites["BarFill"] = lambda: bar(True)
    sprites["Glow"] = glow
    sprites["Arrow"] = arrow
    sprites["WingLeft"] = lambda: wing(True)
    sprites["WingRight"] = lambda: wing(False)
    sprites["Circle"] = plain_circle
    sprites["Badge"] = badge
    for name, fn in ICONS.items():
        sprites[name] = lambda fn=fn: icon(fn)
    for metal in METALS:
        for n in range(1, 11):
            sprites["PlayerRank/Rank%s%d" % (metal, n)] = lambda m=metal, n=n: rank(m, n)
    with open(os.path.join(RES, "Data", "themes.json")) as fh:
        for t in json.load(fh)["themes"]:
            sprites["StageSkin/IconStage" + t["id"]] = lambda t=t: stage_icon(t)
    sprites["StageSkin/IconStageSoon"] = soon_stage_icon
    for rel, mat in ball_templates():
        sprites[skin_key(rel)] = lambda mat=mat: skin_icon(mat)
    return sprites


def contact_sheet(path, images):
    cell, cols = 136, 12
    rows = (len(images) + cols - 1) // cols
    W, H = cols * cell, rows * cell
    out = bytearray(W * H * 4)
    for i in range(W * H):  # checkerboard so transparency shows
        x, y = i % W, i // W
        v = 200 if ((x // 8) + (y // 8)) % 2 else 232
        out[i * 4:i * 4 + 4] = bytes((v, v, v, 255))
    for k, (w, h, px) in enumerate(images):
        ox, oy = (k % cols) * cell + (cell - w) // 2, (k // cols) * cell + (cell - h) // 2
        for y in range(h):
            for x in range(w):
                s = (y * w + x) * 4
                a = px[s + 3] / 255.0
                d = ((oy + y) * W + ox + x) * 4
                for c in range(3):
                    out[d + c] = int(px[s + c] * a + out[d + c] * (1 - a) + 0.5)
    write_png(path, W, H, out)


def render(job):
    key, out = job
    cv = all_sprites()[key]()
    px = cv.rgba8()
    write_png(os.path.join(out, key + ".png"), cv.w, cv.h, px)
    return cv.w, cv.h, px


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sheet", help="also write a contact sheet PNG of every sprite")
    ap.add_argument("--only", default="", help="write only sprites whose key starts with this")
    ap.add_argument("--out", default=OUT, help="output folder (default resources/Textures/UI)")
    args = ap.parse_args()
    keys = [k for k in all_sprites() if k.startswith(args.only)]
    with multiprocessing.Pool() as pool:
        images = pool.map(render, [(k, args.out) for k in keys])
    print("%d sprites written under %s" % (len(images), args.out), file=sys.stderr)
    if args.sheet:
        contact_sheet(args.sheet, images)


if __name__ == "__main__":
    main()
