#!/usr/bin/env python3
"""Writes the game's sound clips, resources/Audio/*.wav (16-bit mono PCM, 22050 Hz).

Every clip is synthesised here from oscillators, filtered noise and envelopes,
with a fixed noise seed, so the files are the same on every run:

  Collition      a soft thud when two balls meet
  JumpArrive     the heavy landing of a jumping ball
  Charge         the rising whine of a charging ball (as long as its 2.5 s charge)
  ChargeLaunch   the whoosh of the launch after the charge
  EnemyDeadS/M/L a ball knocked off the arena: a pop and a falling whistle,
                 lower, longer and fuller for bigger balls
  BonusCoinGet   the two-note chime of a collected bonus coin

The scene gives each sound object its clip by key ("Audio/Collition").

Run:
    python3 tools/gen_audio.py            # write the clips
    python3 tools/gen_audio.py --check    # exit 1 if a committed clip differs
"""
import argparse
import io
import math
import os
import random
import struct
import sys
import wave

from gen_output import write_or_check  # the write/check loop every generator shares

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "Audio")
RATE = 22050
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(buf, part, at=0.0, gain=1.0):
    start = int(round(at * RATE))
    need = start + len(part)
    if need > len(buf):
        buf.extend([0.0] * (need - len(buf)))
    for i, v in enumerate(part):
        buf[start + i] += v * gain


def glide(f0, f1, t, length):
    """Exponential pitch glide from f0 to f1 over length seconds (then holds)."""
    u = min(1.0, t / length)
    return f0 * (f1 / f0) ** u


def envelope(t, attack, decay):
    """A quick linear attack, then an exponential decay with time constant decay."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-max(0.0, t - attack) / decay)


def taper(part, seconds=0.008):
    """Fades a part's last few milliseconds out, so that no part ends with a click."""
    k = min(len(part), int(round(seconds * RATE)))
    for i in range(k):
        part[len(part) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / k)
    return part


def tone(seconds, f0, f1, attack, decay, harmonics=((1, 1.0),), glide_time=None, vibrato=None):
    """A gliding tone with the given harmonic weights; vibrato(t) -> (rate Hz, depth ratio)."""
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    vib_phase = 0.0
    gt = glide_time or seconds
    for i in range(n):
        t = i / RATE
        f = glide(f0, f1, t, gt)
        if vibrato:
            rate, depth = vibrato(t)
            vib_phase += TAU * rate / RATE
            f *= 1.0 + depth * math.sin(vib_phase)
        phase += TAU * f / RATE
        s = 0.0
        for k, w in harmonics:
            s += w * math.sin(k * phase)
        out.append(s * envelope(t, attack, decay))
    return taper(out)


class Biquad:
    """A second-order filter (the usual audio cookbook forms)."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(1.0, 0.0, 0.0, 1.0, 0.0, 0.0)

    def set(self, b0, b1, b2, a0, a1, a2):
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = a1 / a0, a2 / a0

    def lowpass(self, cutoff, q=0.707):
        w = TAU * cutoff / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        self.set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha)

    def highpass(self, cutoff, q=0.707):
        w = TAU * cutoff / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        self.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha)

    def bandpass(self, centre, q):
        w = TAU * centre / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        self.set(alpha, 0.0, -alpha, 1 + alpha, -2 * c, 1 - alpha)

    def __call__(self, x):
        y = self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def noise(seconds, rng, attack, decay, shape):
    """White noise through a filter that may change over time: shape(filter, t) sets it."""
    n = int(round(seconds * RATE))
    f = Biquad()
    out = []
    for i in range(n):
        t = i / RATE
        if i % 32 == 0:
            shape(f, t)
        out.append(f(rng.uniform(-1.0, 1.0)) * envelope(t, attack, decay))
    return taper(out)


def finish(buf, peak_db, fade=0.006):
    """Soft-limits, fades the tail out and scales the clip to its peak level (dBFS)."""
    buf = [math.tanh(1.2 * v) for v in buf]
    k = int(round(fade * RATE))
    for i in range(min(k, len(buf))):
        buf[len(buf) - 1 - i] *= i / k
    peak = max(abs(v) for v in buf) or 1.0
    gain = 10 ** (peak_db / 20) / peak
    return [v * gain for v in buf]


# ------------------------------------------------------------------ the clips

def collition(rng):
    # A soft body thud: a low sine that drops in pitch, a little felt-like
    # noise for the contact, nothing sharp.
    buf = tone(0.16, 150, 58, 0.003, 0.045, ((1, 1.0), (2, 0.18)), glide_time=0.07)
    add(buf, noise(0.05, rng, 0.002, 0.012, lambda f, t: f.lowpass(900)), gain=0.5)
    return finish(buf, -4)


def jump_arrive(rng):
    # A heavy landing: a deep falling thump, a rumble of dust, and the small
    # second touch-down of the bounce.
    buf = tone(0.40, 115, 36, 0.004, 0.10, ((1, 1.0), (2, 0.25), (3, 0.08)), glide_time=0.12)
    add(buf, noise(0.30, rng, 0.003, 0.09, lambda f, t: f.lowpass(380 - 500 * t)), gain=0.9)
    add(buf, tone(0.14, 90, 45, 0.003, 0.04), at=0.17, gain=0.35)
    return finish(buf, -2)


def charge(rng):
    # The charge builds for 2.5 s: a buzzing whine rising two octaves, its
    # vibrato quickening and deepening, louder toward the launch.
    seconds = 2.5
    n = int(round(seconds * RATE))
    out = []
    phase = vib = 0.0
    for i in range(n):
        t = i / RATE
        u = t / seconds
        f = glide(210, 840, t, seconds)
        vib += TAU * (5 + 11 * u) / RATE
        f *= 1.0 + (0.004 + 0.02 * u) * math.sin(vib)
        phase += TAU * f / RATE
        # A band-limited saw (a few harmonics) under a pure partial: the buzz
        # grows brighter as it rises.
        s = math.sin(phase) + (0.25 + 0.35 * u) * (math.sin(2 * phase) / 2 + math.sin(3 * phase) / 3
                                                     + math.sin(4 * phase) / 4 + math.sin(5 * phase) / 5)
        amp = (0.25 + 0.75 * u * u) * min(1.0, t / 0.05)
        out.append(s * amp)
    hiss = noise(seconds, rng, 0.3, 10.0, lambda f, t: f.bandpass(1200 + 2400 * t / seconds, 2.0))
    add(out, [v * (0.05 + 0.25 * (i / n) ** 2) for i, v in enumerate(hiss)])
    return finish(out, -7, fade=0.02)


def charge_launch(rng):
    # The launch: a burst of air sweeping down, with a falling "zoom" tone.
    buf = noise(0.45, rng, 0.008, 0.14, lambda f, t: f.bandpass(3200 * (400 / 3200) ** min(1.0, t / 0.4), 1.4))
    add(buf, tone(0.32, 560, 140, 0.005, 0.09, ((1, 1.0), (2, 0.3))), gain=0.45)
    return finish(buf, -3)


def enemy_dead(rng, size):
    # Knocked off: a pop as the ball leaves the rim, then a whistle falling
    # away. Bigger balls sound lower and longer, and the large one booms.
    spec = {
        "S": (0.32, 1500, 620, 0.10, 0.75),
        "M": (0.46, 950, 330, 0.15, 1.00),
        "L": (0.66, 620, 150, 0.22, 1.30),
    }[size]
    seconds, f0, f1, decay, pop_width = spec
    buf = tone(seconds, f0, f1, 0.006, decay, ((1, 1.0), (2, 0.12)))
    pop_cut = 3500 / pop_width
    add(buf, noise(0.06 * pop_width, rng, 0.001, 0.012 * pop_width, lambda f, t: f.bandpass(pop_cut, 1.2)), gain=0.8)
    add(buf, tone(0.04 * pop_width, f0 * 1.5, f0, 0.001, 0.01 * pop_width), gain=0.5)
    if size != "S":
        boom = 0.35 if size == "M" else 0.8
        add(buf, tone(seconds * 0.8, 80, 38, 0.004, decay * 0.8), gain=boom)
    return finish(buf, -3)


def bonus_coin_get(rng):
    # A coin: two bright bell notes, B5 then E6, the second ringing on.
    def bell(freq, seconds, decay):
        # Partials of a small bell: a little inharmonic, the upper ones fading sooner.
        n = int(round(seconds * RATE))
        partials = ((1.0, 1.0, 1.0), (2.0, 0.35, 0.6), (2.76, 0.18, 0.4), (5.4, 0.06, 0.25))
        out = []
        for i in range(n):
            t = i / RATE
            s = 0.0
            for ratio, w, d in partials:
                s += w * math.sin(TAU * freq * ratio * t) * math.exp(-t / (decay * d))
            out.append(s * min(1.0, t / 0.004))
        return taper(out, 0.02)

    buf = bell(987.77, 0.30, 0.06)
    add(buf, bell(1318.51, 0.42, 0.16), at=0.075)
    return finish(buf, -4)


CLIPS = {
    "Collition": collition,
    "JumpArrive": jump_arrive,
    "Charge": charge,
    "ChargeLaunch": charge_launch,
    "EnemyDeadS": lambda rng: enemy_dead(rng, "S"),
    "EnemyDeadM": lambda rng: enemy_dead(rng, "M"),
    "EnemyDeadL": lambda rng: enemy_dead(rng, "L"),
    "BonusCoinGet": bonus_coin_get,
}


def wav_bytes(samples):
    data = bytearray()
    for v in samples:
        data += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))
    return out.getvalue()


def render_all():
    files = {}
    for i, (name, make) in enumerate(CLIPS.items()):
        files[name + ".wav"] = wav_bytes(make(random.Random(1000 + i)))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed clips, write nothing")
    parser.add_argument("--out", default=OUT, help="output folder (default: resources/Audio)")
    args = parser.parse_args()
    return write_or_check(args.out, render_all(), args.check, "gen_audio.py")


if __name__ == "__main__":
    sys.exit(main())
