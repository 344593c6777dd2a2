#!/usr/bin/env python3
"""Plays the game headless the way a player does: taps the daily bonus and Play,
then steers the ball with one-finger drags (touch/move/release, never the
arena command) toward the centre-side of the nearest enemy and rams it out.
After each stage it takes the clear screen's "no, thanks" or the loss screen's
retry. Prints one line per stage: the screen, stage, coins and what was saved.

  python3 tools/autoplay.py build/release/torvelle DATA_DIR [ROUNDS] [SHOT_DIR] [-- game options]

It is a smoke player, not a good one: it clears the first stages most runs.
"""
import json
import math
import os
import subprocess
import sys

GAIN = 600.0      # finger pixels per frame per unit of velocity error (about 0.1 s to close it)
TOP_SPEED = 5.0   # arena units per second the player aims for
RIM = 0.93        # fraction of the radius beyond which it heads back in


class Game:
    def __init__(self, exe, data, extra):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.p = subprocess.Popen([exe, "--headless", "--data-dir", data, "--script", "-"] + extra,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=env)

    def cmd(self, c):
        self.p.stdin.write(json.dumps(c) + "\n")
        self.p.stdin.flush()
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("the game ended")
            if line.startswith("{"):
                try:
                    return json.loads(line)
                except ValueError:
                    continue

    def state(self):
        return self.cmd({"cmd": "state"})["state"]

    def wait(self, frames=1):
        self.cmd({"cmd": "wait", "frames": frames})

    def tap(self, path):
        r = self.cmd({"cmd": "tap", "path": path})
        return "error" not in r


def steer(s):
    """The velocity the player wants, from the state and its measured velocity."""
    pl, ar = s["player"], s["arena"]
    cx, cy = pl["x"] - ar["x"], pl["y"] - ar["y"]
    pr = math.hypot(cx, cy) or 1e-3
    if pr > ar["radius"] * RIM:
        return -cx / pr * TOP_SPEED, -cy / pr * TOP_SPEED
    live = [e for e in s["enemies"] if not e["destroyed"] and
            math.hypot(e["x"] - ar["x"], e["y"] - ar["y"]) < ar["radius"]]
    if not live:  # a coin stage: sweep rings over the arena to roll over every coin
        a = math.atan2(cy, cx) + 0.6
        ring = ar["radius"] * (0.25 + 0.55 * (0.5 + 0.5 * math.sin(s["time"]["frame"] / 240)))
        tx, ty = ar["x"] + math.cos(a) * ring, ar["y"] + math.sin(a) * ring
        dx, dy = tx - pl["x"], ty - pl["y"]
        d = math.hypot(dx, dy) or 1e-3
        return dx / d * TOP_SPEED * 0.6, dy / d * TOP_SPEED * 0.6
    e = min(live, key=lambda e: math.hypot(e["x"] - pl["x"], e["y"] - pl["y"]))
    ex, ey = e["x"] - ar["x"], e["y"] - ar["y"]
    er = math.hypot(ex, ey) or 1e-3
    nx, ny = ex / er, ey / er
    if er < 1.2:  # one that keeps to the centre: push it out along the line from the player
        dx, dy = e["x"] - pl["x"], e["y"] - pl["y"]
        d = math.hypot(dx, dy) or 1e-3
        nx, ny = dx / d, dy / d
    bx, by = e["x"] - nx * 0.9, e["y"] - ny * 0.9  # behind the enemy, on the centre side
    behind = (pl["x"] - e["x"]) * -nx + (pl["y"] - e["y"]) * -ny
    sideways = abs((pl["x"] - e["x"]) * ny - (pl["y"] - e["y"]) * nx)
    if behind > 0.2 and sideways < 0.45:  # lined up on the centre side: ram it outward
        return nx * TOP_SPEED * 1.5, ny * TOP_SPEED * 1.5
    dx, dy = bx - pl["x"], by - pl["y"]
    d = math.hypot(dx, dy) or 1e-3
    sp = min(TOP_SPEED, d * 3)
    return dx / d * sp, dy / d * sp


def play_stage(g, shot, done=None, limit=60 * 90):
    """Steers until the play screen closes, done(state) answers true or the
    frame limit is reached; with shot, a screenshot after 240 frames."""
    fx, fy = 270.0, 440.0
    g.cmd({"cmd": "touch", "x": fx, "y": fy})
    g.wait()
    prev = None
    for step in range(limit):
        s = g.state()
        if s["screen"] != "PLAY" or s.get("player") is None or (done and done(s)):
            break
        pl = s["player"]
        if prev is None:
            prev = (pl["x"], pl["y"])
        vel = ((pl["x"] - prev[0]) * 60, (pl["y"] - prev[1]) * 60)
        prev = (pl["x"], pl["y"])
        wx, wy = steer(s)
        mx, my = (wx - vel[0]) / 60 * GAIN, (wy - vel[1]) / 60 * GAIN
        m = math.hypot(mx, my)
        if m > 40:
            mx, my = mx / m * 40, my / m * 40
        fx, fy = fx + mx, fy + my
        # Keep the finger on the screen and off the pause button: lift it and
        # put it down on the far side (one frame apart, as a real finger).
        if not (20 < fx < 520 and 60 < fy < 780):
            g.cmd({"cmd": "release"})
            g.wait()
            fx, fy = 270.0 - math.copysign(200, mx), 440.0 - math.copysign(300, my)
            g.cmd({"cmd": "touch", "x": fx, "y": fy})
            continue
        g.cmd({"cmd": "move", "x": fx, "y": fy})
        g.wait()
        if shot and step == 240:
            g.cmd({"cmd": "screenshot", "file": shot})
    g.cmd({"cmd": "release"})


# The windows that can open over the home screen, and the button that takes
# what they give.
WINDOWS = {
    "LOGIN_BONUS": "UILoginBonusScreen/Root/ButtonOK",
    "WELCOME_REWARD": "UIWelcomeRewardScreen/UIComeBackReward/Root/ButtonCollect",
    "MESSAGE": "UIMessageWindow/Root/ButtonOK",
}


def dismiss_windows(g):
    for _ in range(4):
        button = WINDOWS.get(g.state()["screen"])
        if not button or not g.tap(button):
            return
        g.cmd({"cmd": "wait", "seconds": 1})


def main():
    args = sys.argv[1:]
    extra = args[args.index("--") + 1:] if "--" in args else []
    args = args[:args.index("--")] if "--" in args else args
    exe, data = args[0], args[1]
    rounds = int(args[2]) if len(args) > 2 else 3
    shots = args[3] if len(args) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)  # the game writes into a folder, it makes none
    g = Game(exe, data, extra)
    g.cmd({"cmd": "scene", "wait": "Game"})
    g.cmd({"cmd": "wait", "seconds": 1})
    for r in range(rounds):
        dismiss_windows(g)
        s = g.state()
        if s["screen"] == "HOME":
            g.tap("UIHomeScreen/UITitle/Play/ButtonPlay")
        g.wait(30)
        play_stage(g, f"{shots}/play{r}.png" if shots else None)
        g.cmd({"cmd": "wait", "seconds": 2.2})
        s = g.state()
        outcome = s["screen"]
        if outcome == "PLAY":
            left = [(e["ai"], round(e["scale"], 2), round(e["x"], 1), round(e["y"], 1)) for e in s["enemies"] if not e["destroyed"]]
            print(f"  gave up on stage {s['stage']} wave {s['wave']}: enemies left (ai, scale, x, y) {left}", flush=True)
        if shots:
            g.cmd({"cmd": "screenshot", "file": f"{shots}/after{r}.png"})
        if outcome == "COMPLETE":
            g.tap("UICompleteScreen/Root/UIButtonNoThanks")
            g.cmd({"cmd": "wait", "seconds": 5})
        elif outcome == "DEAD":
            # The retry layout after the first wave; later the continue
            # countdown, declined with "No, thanks" (it shows after 1.5 s).
            if not g.tap("UIDeadScreen/UIRetry/UIButtonRetryStage"):
                g.tap("UIDeadScreen/UICountDown/UIButtonNoThanks")
            g.cmd({"cmd": "wait", "seconds": 2})
        s = g.state()
        print(f"round {r + 1}: {outcome:8s} -> {s['screen']} stage {s['stage']} coins {s['coins']['current']} "
              f"saved stage index {s['settings'].get('currentStage')} losses here {s['timesDeadInStage']}", flush=True)
    g.cmd({"cmd": "app", "event": "quit"})


if __name__ == "__main__":
    main()
