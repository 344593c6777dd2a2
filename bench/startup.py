#!/usr/bin/env python3
"""Whole-process figures of the game program (no in-process shortcuts):

  first-frame   the loading scene's first frame shown, from the program's
                start (the window under SDL's offscreen driver); and the
                game scene's first frame shown on the real clock, less the
                loading screen's first frame and its 1.5 s hold;
  headless      headless play on a stage: virtual seconds per wall second,
                of the play alone and of the whole process (start-up,
                loading hold, play, exit).

  python3 bench/startup.py BINARY first-frame [--runs N] [--cold] [--floor FLOOR]
  python3 bench/startup.py BINARY headless [--stages 1,30,59] [--seconds S]

--cold gives every run an empty GL shader cache. --floor FLOOR (the
bench/gl_floor_bench program) also times, run by run between the game's
runs, a process that loads the game's libraries and shows one cleared
frame in the same kind of window and GL context: the part of the first
frame that is process start-up and GL driver loading. Prints one line per figure:
"name: median (min..max) over N runs". Medians: the machine is shared."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HOLD = 1.5  # the loading screen's minimum time (seconds)


def env(extra=None):
    e = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
             SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    e.setdefault("LP_NUM_THREADS", "2")
    e.update(extra or {})
    return e

def scratch(prefix, cold):
    """A fresh data folder, and the environment that gives the run an empty shader cache when `cold`."""
    data = tempfile.mkdtemp(prefix=prefix)
    return data, ({"MESA_SHADER_CACHE_DIR": os.path.join(data, "shader-cache")} if cold else {})


def stop(p, data):
    """Ends a run that is still going and removes its data folder."""
    p.terminate()
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()
    shutil.rmtree(data, ignore_errors=True)


def first_frame(binary, cold):
    """ms from the program's start to its first frame shown (the script's one-frame wait answered)."""
    data, extra = scratch("torvelle-start-", cold)
    start = time.monotonic()
    p = subprocess.Popen([binary, "--data-dir", os.path.join(data, "d"), "--script", "-"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env(extra), text=True, bufsize=1)
    p.stdin.write('{"cmd":"wait","frames":1}\n')
    p.stdin.close()
    shown = None
    for line in p.stdout:
        if line.startswith("{") and '"wait"' in line:
            shown = (time.monotonic() - start) * 1000
            break
    stop(p, data)
    return shown


def floor_frame(binary, cold):
    """ms from the start of the floor program to its one cleared frame shown."""
    data, extra = scratch("torvelle-floor-", cold)
    start = time.monotonic()
    p = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env(extra), text=True)
    shown = None
    for line in p.stdout:
        if line.startswith("first frame shown"):
            shown = (time.monotonic() - start) * 1000
            break
    p.wait()
    shutil.rmtree(data, ignore_errors=True)
    return shown


def game_ready(binary, cold):
    """ms from the loading scene's first frame + the hold to the game scene's first frame, on the real clock
    (from the renderer's "First frame of" log lines; None when the program does not write them)."""
    data, extra = scratch("torvelle-start-", cold)
    start = time.monotonic()
    p = subprocess.Popen([binary, "--data-dir", os.path.join(data, "d")], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, env=env(extra), text=True, bufsize=1)
    seen = {}
    got = threading.Event()

    def read():
        for line in p.stdout:
            if "First frame of " in line:
                now = (time.monotonic() - start) * 1000
                seen.setdefault("Game" if "Game" in line else "Loading", now)
                if "Game" in seen:
                    got.set()
        got.set()

    threading.Thread(target=read, daemon=True).start()
    got.wait(20)  # a program without those lines gives nothing here
    loading, game = seen.get("Loading"), seen.get("Game")
    stop(p, data)
    return None if loading is None or game is None else game - loading - HOLD * 1000


def headless(binary, stage, seconds):
    data = tempfile.mkdtemp(prefix="torvelle-headless-")
    script = "\n".join(json.dumps(c) for c in [
        {"cmd": "scene", "wait": "Game"},
        {"cmd": "wait", "frames": 5},
        {"cmd": "tap", "path": "UILoginBonusScreen/Root/ButtonOK"},
        {"cmd": "arena", "do": "load", "stage": stage - 1},
        {"cmd": "game", "call": "StartPlay"},
        {"cmd": "wait", "seconds": 1},
        {"cmd": "wait", "seconds": seconds},
        {"cmd": "state"},
    ]) + "\n"
    start = time.monotonic()
    p = subprocess.Popen([binary, "--headless", "--seed", "7", "--data-dir", data, "--script", "-"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env(), text=True)
    p.stdin.write(script)
    p.stdin.close()
    marks, state = [], None
    for line in p.stdout:
        if line.startswith("{") and '"line"' in line:
            marks.append(time.monotonic())
            answer = json.loads(line)
            if "state" in answer:
                state = answer["state"]
    p.wait()
    total = time.monotonic() - start
    shutil.rmtree(data, ignore_errors=True)
    if len(marks) < 8 or not state:
        sys.exit(f"stage {stage}: the script did not run through")
    play = marks[6] - marks[5]
    virtual = state["time"]["realTime"]
    return seconds / play, virtual / total, state["screen"]


def summary(name, values, unit):
    print(f"{name}: {statistics.median(values):.1f} {unit} ({min(values):.1f}..{max(values):.1f}) over {len(values)} runs",
          flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("what", choices=["first-frame", "headless"])
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cold", action="store_true")
    ap.add_argument("--floor", help="the bench/gl_floor_bench program, timed between the game's runs")
    ap.add_argument("--stages", default="1,30,59")
    ap.add_argument("--seconds", type=float, default=60)
    a = ap.parse_args()
    if a.what == "first-frame":
        tag = " (empty shader cache)" if a.cold else ""
        firsts, floors = [], []
        for _ in range(a.runs):
            firsts.append(first_frame(a.binary, a.cold))
            if a.floor:
                floors.append(floor_frame(a.floor, a.cold))
        firsts = [v for v in firsts if v is not None]
        floors = [v for v in floors if v is not None]
        if firsts:
            summary("first frame of the loading scene" + tag, firsts, "ms")
        if floors:
            summary("  floor: a cleared frame of the same window and GL context, no game" + tag, floors, "ms")
        readies = [v for v in (game_ready(a.binary, a.cold) for _ in range(a.runs)) if v is not None]
        if readies:
            summary("game scene ready beyond the hold" + tag, readies, "ms")
    else:
        stages = range(1, 61) if a.stages == "all" else [int(s) for s in a.stages.split(",")]
        for stage in stages:
            plays, wholes = [], []
            screen = ""
            for _ in range(a.runs):
                play, whole, screen = headless(a.binary, stage, a.seconds)
                plays.append(play)
                wholes.append(whole)
            print(f"headless stage {stage}: play {statistics.median(plays):.0f}x real time, whole process "
                  f"{statistics.median(wholes):.0f}x ({a.seconds:.0f} s of play; screen at the end {screen})", flush=True)


if __name__ == "__main__":
    main()
