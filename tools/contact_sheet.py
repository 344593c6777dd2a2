#!/usr/bin/env python3
"""Renders every screen and window of the game headless, in English, Spanish
and Japanese on a small (540 x 960) and a tall (1080 x 2400) phone, and puts
them into one picture per language for reviewers:

  python3 tools/contact_sheet.py build/release/torvelle OUT_DIR [--lang en,es,ja] [--only NAME,...]

OUT_DIR gets sheet-<lang>.png (first the small phone's shots, then the tall
phone's, in the order of SCREENS below, left to right, ten to a row, each
captioned with its screen), the
single shots under <lang>-<W>x<H>/, and balls-<theme>.png: a 2x crop round
the player ball during play under every theme (small phone, English).
Standard library only; each language and size is one run of the game driven
through its automation interface (see docs/automation.md), four at a time.
"""
import concurrent.futures
import json
import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import autoplay  # noqa: E402  (the smoke player's client and steering)

SIZES = [(540, 960), (1080, 2400)]
SCREENS = ["loading", "daily-bonus", "home", "upgrade-panel", "play", "knock-out", "pause", "loss-retry",
           "loss-power-up", "loss-continue", "continue-expired", "clear", "travel", "skins", "themes", "message",
           "offline-reward", "video", "bonus-stage", "special-bonus"]
THEMES = ["Flat01", "Desert01", "Snow01", "Lava01", "Candy01"]
UI = "CanvasUI/GameUI/"
THUMB_H = 480
COLUMNS = 10


# ------------------------------------------------------------------ PNG in and out

def read_png(path):
    """8-bit RGB or RGBA, not interlaced (what the game writes): (w, h, rows of RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB(A) PNGs")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ftype == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b, c = prev[i], prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 4:
            rgb = bytearray(w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            rows.append(rgb)
        else:
            rows.append(line)
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def thumbnail(img, th):
    """Scaled to height th: each output pixel averages a 2 x 2 grid of samples."""
    w, h, rows = img
    tw = max(1, round(w * th / h))
    out = []
    for y in range(th):
        ys = [min(h - 1, int((y + f) * h / th)) for f in (0.25, 0.75)]
        line = bytearray(tw * 3)
        for x in range(tw):
            xs = [min(w - 1, int((x + f) * w / tw)) * 3 for f in (0.25, 0.75)]
            for c in range(3):
                line[x * 3 + c] = (rows[ys[0]][xs[0] + c] + rows[ys[0]][xs[1] + c] + rows[ys[1]][xs[0] + c] +
                                   rows[ys[1]][xs[1] + c]) >> 2
        out.append(line)
    return tw, th, out


def crop2x(img, cx, cy, half):
    """A (2 half) square round (cx, cy) (pixels, origin top-left), doubled."""
    w, h, rows = img
    out = []
    for y in range(-half, half):
        sy = min(h - 1, max(0, cy + y))
        line = bytearray()
        for x in range(-half, half):
            sx = min(w - 1, max(0, cx + x)) * 3
            line += rows[sy][sx:sx + 3] * 2
        out += [line, bytearray(line)]
    return 4 * half, 4 * half, out


def sheet(tiles, path, gap=8, bg=(24, 28, 40)):
    """Tiles (w, h, rows), ten to a row, rows as tall as their tallest tile."""
    grid = [tiles[i:i + COLUMNS] for i in range(0, len(tiles), COLUMNS)]
    width = max(sum(t[0] for t in r) + gap * (len(r) + 1) for r in grid)
    out = []
    blank = bytes(bg) * width
    for r in grid:
        out += [bytearray(blank) for _ in range(gap)]
        rh = max(t[1] for t in r)
        for y in range(rh):
            line = bytearray(blank)
            x = gap
            for t in r:
                if y < t[1]:
                    line[x * 3:(x + t[0]) * 3] = t[2][y]
                x += t[0] + gap
            out.append(line)
    out += [bytearray(blank) for _ in range(gap)]
    write_png(path, width, len(out), out)


# A 5 x 7 capital font for the tiles' captions.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", " ": "00000 00000 00000 00000 00000 00000 00000",
}


def captioned(tile, text, scale=2, fg=(235, 238, 245), bg=(24, 28, 40)):
    """The tile with its caption in capitals under it."""
    w, h, rows = tile
    text = text.upper()
    lines = [bytearray(bytes(bg) * w) for _ in range(9 * scale)]
    x0 = max(0, (w - len(text) * 6 * scale) // 2)
    for i, ch in enumerate(text):
        glyph = FONT.get(ch, FONT[" "]).split()
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = x0 + (i * 6 + gx) * scale + dx
                        if x < w:
                            lines[scale + gy * scale + dy][x * 3:x * 3 + 3] = bytes(fg)
    return w, h + len(lines), rows + lines


# ------------------------------------------------------------------ driving the game

class Run(autoplay.Game):
    def __init__(self, exe, data, lang, size, shots):
        super().__init__(exe, data, ["--lang", lang, "--size", "%dx%d" % size, "--seed", "7"])
        self.shots = shots
        self.taken = {}
        self.kx, self.ky = size[0] / 540.0, size[1] / 960.0

    def cmd(self, c):
        # The smoke player's fingers move in the pixels of a 540 x 960 screen.
        if c["cmd"] in ("touch", "move", "release") and "x" in c:
            c = dict(c, x=c["x"] * self.kx, y=c["y"] * self.ky)
        return super().cmd(c)

    def shot(self, name):
        path = os.path.join(self.shots, name + ".png")
        self.cmd({"cmd": "screenshot", "file": path})
        self.taken[name] = path

    def seconds(self, s):
        self.cmd({"cmd": "wait", "seconds": s})

    def call(self, handler, arg=None):
        c = {"cmd": "game", "call": handler}
        if arg is not None:
            c["arg"] = arg
        return self.cmd(c)

    def screen(self):
        return self.state()["screen"]

    def home_at(self, stage_index):
        """The home screen of that stage (0-based), from whatever screen shows."""
        self.call("GoToStage", stage_index)
        self.seconds(0.5)
        self.call("RetryStage")
        self.seconds(1)
        autoplay.dismiss_windows(self)

    def play_until(self, done, limit=60 * 40):
        """Steers as the smoke player does until done(state) or the limit."""
        autoplay.play_stage(self, None, done, limit)
        self.wait()

    def fall_off(self):
        """Drags the ball straight off the arena; the loss screen shows 2 s later."""
        self.cmd({"cmd": "touch", "x": 270, "y": 300})
        self.wait(2)
        for i in range(40):
            self.cmd({"cmd": "move", "x": 270, "y": 300 - (i % 10) * 20})
            self.wait()
            if i % 10 == 9:
                self.cmd({"cmd": "release"})
                self.wait()
                self.cmd({"cmd": "touch", "x": 270, "y": 300})
                self.wait()
            if self.state()["player"] and self.state()["player"]["out"]:
                break
        self.cmd({"cmd": "release"})
        self.seconds(2.6)


def take_all(exe, lang, size, out):
    shots = os.path.join(out, "%s-%dx%d" % (lang, size[0], size[1]))
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        g = Run(exe, data, lang, size, shots)
        # A fixed morning, so that the time away below stays within the day.
        g.cmd({"cmd": "clock", "set": "2026-12-22T08:00:00Z", "utcOffsetMinutes": 0})
        g.shot("loading")
        g.cmd({"cmd": "scene", "wait": "Game"})
        g.seconds(1)
        g.shot("daily-bonus")
        g.cmd({"cmd": "ads", "loadDelay": 0, "duration": 3, "closeDelay": 0.2, "available": True})
        g.tap(UI + "UILoginBonusScreen/Root/ButtonOK")
        g.call("RetryStage")
        g.seconds(1)
        g.shot("home")
        g.call("BuyCoins", 60)
        g.home_at(11)
        g.shot("upgrade-panel")

        # Stage 2: play, a knock-out, the pause layer, then a fall in the
        # first wave (the retry layout).
        g.home_at(1)
        g.call("StartPlay")
        g.seconds(2.5)
        g.shot("play")
        g.play_until(lambda s: any(e["destroyed"] for e in s["enemies"]))
        g.wait(8)
        g.shot("knock-out")
        g.call("PauseResume")
        g.seconds(0.5)
        g.shot("pause")
        g.call("PauseResume")
        g.wait(2)
        g.fall_off()
        g.shot("loss-retry")

        # Stage 6 with coins for the force upgrade: the power-up hint (once).
        g.call("BuyCoins", 100000)
        g.home_at(5)
        g.call("StartPlay")
        g.seconds(2)
        g.fall_off()
        g.shot("loss-power-up")

        # A fall in a later wave: the continue countdown, then its end.
        g.home_at(2)
        g.call("StartPlay")
        g.seconds(1.5)
        g.play_until(lambda s: s["wave"] >= 2, 60 * 60)
        g.seconds(1)
        g.fall_off()
        g.shot("loss-continue")
        g.seconds(6)
        g.shot("continue-expired")

        # A cleared stage and the way on to the next one.
        g.home_at(2)
        g.call("StartPlay")
        g.seconds(1.5)
        g.play_until(lambda s: s["screen"] != "PLAY", 60 * 120)
        g.seconds(2.5)
        g.shot("clear")
        g.tap(UI + "UICompleteScreen/Root/UIButtonNoThanks")
        g.seconds(1)
        g.shot("travel")
        g.seconds(5)
        autoplay.dismiss_windows(g)

        g.call("ShowSkinsLayer")
        g.seconds(1)
        g.shot("skins")
        g.call("HideSkinLayer")
        g.call("ShowThemeLayer")
        g.seconds(1)
        g.shot("themes")
        g.call("HideThemeLayer")

        g.cmd({"cmd": "ads", "available": False})
        g.call("ShowAdForFreeBall")
        g.seconds(1)
        g.shot("message")
        g.tap(UI + "UIMessageWindow/Root/ButtonOK")

        # Away for a day: the offline reward greets the return.
        g.cmd({"cmd": "app", "event": "pause"})
        g.cmd({"cmd": "clock", "advance": 4 * 3600})
        g.cmd({"cmd": "app", "event": "resume"})
        g.seconds(1.5)
        g.shot("offline-reward")
        autoplay.dismiss_windows(g)

        g.cmd({"cmd": "ads", "available": True, "duration": 4})
        g.call("RetryStage")
        g.seconds(0.5)
        g.cmd({"cmd": "ads", "action": "show"})
        g.seconds(1.5)
        g.shot("video")
        g.seconds(4)
        autoplay.dismiss_windows(g)

        g.home_at(4)
        g.call("StartPlay")
        g.seconds(2.5)
        g.shot("bonus-stage")

        g.cmd({"cmd": "ads", "available": True, "duration": 1})
        g.home_at(5)
        g.call("ShowAdAndGoSpecialBonusStage")
        g.seconds(6)
        g.call("StartPlay")
        g.seconds(2.5)
        g.shot("special-bonus")
        g.cmd({"cmd": "app", "event": "quit"})
        g.p.wait(60)
        return g.taken


def take_balls(exe, out):
    """Play under every theme, small phone: answers {theme: (shot, player's screen point)}."""
    shots = os.path.join(out, "balls")
    os.makedirs(shots, exist_ok=True)
    found = {}
    with tempfile.TemporaryDirectory() as data:
        g = Run(exe, data, "en", SIZES[0], shots)
        g.cmd({"cmd": "scene", "wait": "Game"})
        g.seconds(1)
        autoplay.dismiss_windows(g)
        g.call("AllThemes")
        for theme, stage in zip(THEMES, (10, 11, 12, 13, 15)):  # no bonus stage among them
            g.call("ChangeTheme", theme)
            g.home_at(stage)
            g.call("StartPlay")
            g.seconds(3.5)
            g.shot(theme)
            found[theme] = g.taken[theme]
            g.call("RetryStage")
            g.seconds(0.5)
        g.cmd({"cmd": "app", "event": "quit"})
        g.p.wait(60)
    return found


def main():
    args = [a for a in sys.argv[1:]]
    langs, only = ["en", "es", "ja"], None
    if "--lang" in args:
        i = args.index("--lang")
        langs = args[i + 1].split(",")
        del args[i:i + 2]
    if "--only" in args:
        i = args.index("--only")
        only = set(args[i + 1].split(","))
        del args[i:i + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    exe, out = os.path.abspath(args[0]), os.path.abspath(args[1])
    os.makedirs(out, exist_ok=True)
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for lang in langs:
            for size in SIZES:
                jobs[(lang, size)] = pool.submit(take_all, exe, lang, size, out)
        balls = pool.submit(take_balls, exe, out)
        for lang in langs:
            tiles = []
            for size in SIZES:
                taken = jobs[(lang, size)].result()
                for name in SCREENS:
                    if only and name not in only:
                        continue
                    if name in taken and os.path.exists(taken[name]):
                        tiles.append(captioned(thumbnail(read_png(taken[name]), THUMB_H), name))
                    else:
                        print(f"{lang} {size[0]}x{size[1]}: no shot of {name}", flush=True)
            path = os.path.join(out, f"sheet-{lang}.png")
            sheet(tiles, path)
            print(path, flush=True)
        for theme, shot in balls.result().items():
            img = read_png(shot)
            # The ball stands a little below the middle of the screen during play.
            path = os.path.join(out, f"balls-{theme}.png")
            w, h, rows = crop2x(img, img[0] // 2, int(img[1] * 0.56), 120)
            write_png(path, w, h, rows)
            print(path, flush=True)


if __name__ == "__main__":
    main()
