#!/usr/bin/env python3
"""Measures every row of the speed and memory table and prints it, each row
with its aim, and side by side with a baseline build when one is given
(BEFORE / AFTER / AFTER÷BEFORE):

  python3 bench/table.py build/release [--baseline DIR] [--soak SECONDS] [--runs N]

A build folder holds torvelle and bench/*_bench (a release build); a
baseline may also be a flat folder of the same programs. The GL figures use
SDL's offscreen driver with LP_NUM_THREADS=2 (llvmpipe on two threads, a
weak phone's stand-in). The machine may be shared: figures are medians of
repeated runs, and the GL frame is also given as CPU time per frame."""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def program(folder, name):
    for p in (os.path.join(folder, "bench", name), os.path.join(folder, name)):
        if os.path.exists(p):
            return p
    return None


def env(extra=None):
    e = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="2")
    e.update(extra or {})
    return e


def bench_json(exe, filt, extra_env=None):
    out = subprocess.run([exe, f"--benchmark_filter={filt}", "--benchmark_format=json"], capture_output=True, text=True,
                         env=env(extra_env))
    text = out.stdout
    start = text.find("{")
    if start < 0:
        return {}
    try:
        doc, _ = json.JSONDecoder().raw_decode(text[start:])
    except ValueError:
        return {}
    return {b["name"]: b for b in doc.get("benchmarks", [])}


def median_of(runs, f):
    vals = [v for v in (f(r) for r in runs) if v is not None]
    return statistics.median(vals) if vals else None


def measure(folder, runs, soak, msaa_env):
    rows = {}
    rb = program(folder, "render_bench")
    if rb:
        # on: the renderer's own smoothing (on llvmpipe the surfaces' coverage);
        # msaa: 4x multisampling instead; off: none.
        for label, extra in (("on", {}), ("msaa", {"TORVELLE_AA": "multisample"}), ("off", {"TORVELLE_MSAA": "0"})):
            rs = [bench_json(rb, "PlayFrameOffscreenGl", {**extra, **msaa_env}) for _ in range(runs)]
            rs = [r.get("BM_PlayFrameOffscreenGl/iterations:300", {}) for r in rs]
            rows[f"frame_{label}"] = median_of(rs, lambda r: r.get("median_ms"))
            rows[f"frame_{label}_cpu"] = median_of(rs, lambda r: r.get("cpu_ms_per_frame"))
            rows[f"frame_{label}_calls"] = median_of(rs, lambda r: r.get("draw_calls"))
    gs = program(folder, "game_start_bench")
    if gs:
        # This benchmark prints its own summary (its reporter is the console's).
        def real_frame():
            out = subprocess.run([gs, "--benchmark_filter=PlayFrameOffscreenGl"], capture_output=True, text=True,
                                 env=env()).stdout
            m = re.search(r"frame with GL rendering median us\s+([\d.]+)", out)
            return float(m.group(1)) / 1000.0 if m else None
        vals = [v for v in (real_frame() for _ in range(runs)) if v is not None]
        rows["real_frame"] = statistics.median(vals) if vals else None
    pb = program(folder, "physics_bench")
    if pb:
        ratios, bare = [], []
        for _ in range(runs):
            # Game and bare runs interleaved, the median of each: the ratio
            # then holds up on a busy machine.
            out = subprocess.run([pb, "--benchmark_filter=/31$", "--benchmark_repetitions=5",
                                  "--benchmark_enable_random_interleaving=true"], capture_output=True, text=True,
                                 env=env()).stdout
            m = re.search(r"31 bodies: game ([\d.]+) us, bare Box2D ([\d.]+) us", out)
            if m:
                ratios.append(float(m.group(1)) / float(m.group(2)))
                bare.append(float(m.group(2)))
        rows["step_ratio"] = statistics.median(ratios) if ratios else None
        rows["bare_step"] = statistics.median(bare) if bare else None
    game = program(folder, "torvelle")
    if game:
        def startup(args):
            out = subprocess.run([sys.executable, os.path.join(HERE, "startup.py"), game] + args, capture_output=True,
                                 text=True, env=env()).stdout
            return out
        floor = program(folder, "gl_floor_bench")
        out = startup(["first-frame", "--runs", str(max(3, runs))] + (["--floor", floor] if floor else []))
        m = re.search(r"first frame of the loading scene: ([\d.]+)", out)
        rows["first_frame"] = float(m.group(1)) if m else None
        m = re.search(r"floor: [^:]*: ([\d.]+)", out)
        rows["first_frame_floor"] = float(m.group(1)) if m else None
        m = re.search(r"game scene ready beyond the hold: ([-\d.]+)", out)
        rows["game_ready"] = float(m.group(1)) if m else None
        out = startup(["first-frame", "--runs", str(max(3, runs)), "--cold"])
        m = re.search(r"first frame of the loading scene \(empty shader cache\): ([\d.]+)", out)
        rows["first_frame_cold"] = float(m.group(1)) if m else None
        out = startup(["headless", "--stages", "1,30,59", "--runs", str(max(3, runs)), "--seconds", "60"])
        plays = [float(x) for x in re.findall(r"play (\d+)x", out)]
        wholes = [float(x) for x in re.findall(r"whole process (\d+)x", out)]
        rows["headless_play"] = min(plays) if plays else None
        rows["headless_whole"] = min(wholes) if wholes else None
        if soak:
            # Both video drivers play side by side (memory, not time, is measured).
            drivers = ["offscreen"] + (["x11"] if shutil.which("xvfb-run") else [])
            plays = {d: subprocess.Popen([sys.executable, os.path.join(HERE, "soak_memory.py"), game, "--seconds", str(soak),
                                          "--driver", d], stdout=subprocess.PIPE, text=True, env=env())
                     for d in drivers}
            for d, p in plays.items():
                out = p.communicate()[0]
                m = re.search(r"growth ([-+\d.]+) MB/min", out)
                rows[f"memory_growth_{d}"] = float(m.group(1)) if m else None
                m = re.search(r"([\d.]+) MB at the end", out)
                rows[f"memory_end_{d}"] = float(m.group(1)) if m else None
    return rows


ROWS = [
    ("full play frame 540x960, LP_NUM_THREADS=2, edges smoothed (ms, median)", "frame_on", "<= 8 ms", lambda v: v <= 8),
    ("  the same, CPU ms per frame (game + llvmpipe threads)", "frame_on_cpu", "", None),
    ("  draw calls per frame", "frame_on_calls", "", None),
    ("  the same smoothed by 4x multisampling instead (ms, median)", "frame_msaa", "", None),
    ("full play frame, anti-aliasing off (ms, median)", "frame_off", "<= 8 ms", lambda v: v <= 8),
    ("  the same, CPU ms per frame", "frame_off_cpu", "", None),
    ("  draw calls per frame", "frame_off_calls", "", None),
    ("real program's play frame with GL, stage 1, smoothed (ms, median)", "real_frame", "<= 8 ms", lambda v: v <= 8),
    ("first frame of the loading scene, whole process (ms)", "first_frame", "<= 100 ms", lambda v: v <= 100),
    ("  floor: start-up and GL driver alone, one cleared frame (ms)", "first_frame_floor", "", None),
    ("  the same with an empty shader cache (ms)", "first_frame_cold", "<= 100 ms", lambda v: v <= 100),
    ("game scene ready with GL, beyond the 1.5 s hold (ms)", "game_ready", "<= 150 ms", lambda v: v <= 150),
    ("memory growth with the offscreen driver in play (MB/min)", "memory_growth_offscreen", "flat", lambda v: abs(v) < 5),
    ("  resident memory at the end of the play (MB)", "memory_end_offscreen", "", None),
    ("memory growth with the x11 driver (Xvfb) in play (MB/min)", "memory_growth_x11", "flat", lambda v: abs(v) < 5),
    ("  resident memory at the end of the play (MB)", "memory_end_x11", "", None),
    ("game step / bare Box2D step, 31 bodies", "step_ratio", "<= 1.2x", lambda v: v <= 1.2),
    # The same work in every build: how fast the (shared) machine runs at the
    # moment, to tell a slow hour from a slower build in the time rows.
    ("  the bare Box2D step alone (us): the machine's speed now", "bare_step", "", None),
    ("headless play, slowest of stages 1, 30, 59 (x real time)", "headless_play", ">= 1000x", lambda v: v >= 1000),
    ("headless whole process, 60 s of play (x real time)", "headless_whole", ">= 1000x", lambda v: v >= 1000),
]


def fmt(v):
    if v is None:
        return "-"
    return f"{v:.2f}" if abs(v) < 10 else f"{v:.0f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--baseline")
    ap.add_argument("--soak", type=float, default=600, help="seconds of play for the memory rows (0: skip)")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    after = measure(a.build, a.runs, a.soak, {})
    before = measure(a.baseline, a.runs, a.soak, {}) if a.baseline else {}
    w = max(len(r[0]) for r in ROWS)
    head = f"{'what':{w}}  {'aim':>9}  " + (f"{'before':>8}  " if a.baseline else "") + f"{'after':>8}" + \
           ("  after/before" if a.baseline else "") + "  meets aim"
    print(head)
    print("-" * len(head))
    for label, key, aim, ok in ROWS:
        b, v = before.get(key), after.get(key)
        ratio = f"{v / b:13.2f}" if a.baseline and b and v is not None else (" " * 13 if a.baseline else "")
        meets = "" if ok is None or v is None else ("yes" if ok(v) else "NO")
        print(f"{label:{w}}  {aim:>9}  " + (f"{fmt(b):>8}  " if a.baseline else "") + f"{fmt(v):>8}" +
              (f"  {ratio}" if a.baseline else "") + f"  {meets}", flush=True)


if __name__ == "__main__":
    main()
