#!/usr/bin/env python3
"""A hash of where everything is while the game is played headless with a
fixed seed and a fixed drag: the player's and every enemy's position and
the stage, wave and coins, taken every second for a minute on a few stages.
Two builds that simulate the same give the same hash (a change meant to
leave the simulation alone must not move it).

  python3 bench/state_hash.py BINARY [--stages 1,12,59]"""
import argparse
import hashlib
import json
import math
import os
import subprocess
import sys
import tempfile


def run(binary, stage):
    data = tempfile.mkdtemp(prefix="torvelle-hash-")
    cmds = [{"cmd": "scene", "wait": "Game"}, {"cmd": "wait", "frames": 5},
            {"cmd": "tap", "path": "UILoginBonusScreen/Root/ButtonOK"},
            {"cmd": "arena", "do": "load", "stage": stage - 1}, {"cmd": "game", "call": "StartPlay"},
            {"cmd": "wait", "frames": 30}, {"cmd": "touch", "x": 270, "y": 500}]
    for k in range(60):
        for f in range(0, 60, 6):  # a finger going round a circle once a second
            a = 2 * math.pi * (f / 60.0)
            cmds.append({"cmd": "move", "x": 270 + 60 * math.cos(a), "y": 500 + 60 * math.sin(a)})
            cmds.append({"cmd": "wait", "frames": 6})
        cmds.append({"cmd": "state"})
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    out = subprocess.run([binary, "--headless", "--seed", "11", "--data-dir", data, "--script", "-"],
                         input="\n".join(json.dumps(c) for c in cmds) + "\n", capture_output=True, text=True, env=env).stdout
    keep = []
    for line in out.split("\n"):
        if not line.startswith("{") or '"state"' not in line:
            continue
        s = json.loads(line).get("state")
        if not s:
            continue
        pl = s.get("player") or {}
        keep.append([s.get("screen"), s.get("stage"), s.get("wave"), s.get("coins", {}).get("current"),
                     pl.get("x"), pl.get("y"),
                     [[e.get("x"), e.get("y"), e.get("destroyed")] for e in s.get("enemies", [])]])
    return keep


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--stages", default="1,12,59")
    a = ap.parse_args()
    h = hashlib.sha256()
    samples = 0
    for stage in (int(s) for s in a.stages.split(",")):
        states = run(a.binary, stage)
        samples += len(states)
        h.update(json.dumps(states).encode())
    print(f"state hash over {samples} samples: {h.hexdigest()[:16]}")
    if samples == 0:
        sys.exit(1)


if __name__ == "__main__":
    main()
