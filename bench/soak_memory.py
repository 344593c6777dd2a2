#!/usr/bin/env python3
"""Memory of the game program over a long play, with GL: the window (SDL's
offscreen driver, or x11 under Xvfb) driven by the smoke player's one-finger
drags round after round. Samples the process's resident memory every few
seconds and prints the figure after the warm-up, at the end, and the growth
per minute between them (flat: within a few MB, whatever the length).

  python3 bench/soak_memory.py BINARY [--seconds 600] [--driver offscreen|x11]

x11 starts its own Xvfb through xvfb-run."""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import autoplay  # noqa: E402


class WindowGame(autoplay.Game):
    def __init__(self, cmd, env):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=env)


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def game_pid(root):
    """The game's own process: the child itself, or one below it (xvfb-run); None until it runs."""
    try:
        with open(f"/proc/{root}/comm") as f:
            if f.read().strip().startswith("torvelle"):
                return root
    except OSError:
        return None
    try:
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(root)], capture_output=True, text=True).stdout
    except OSError:
        return None
    for child in out.split():
        found = game_pid(int(child))
        if found:
            return found
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--driver", default="offscreen", choices=["offscreen", "x11"])
    a = ap.parse_args()
    data = tempfile.mkdtemp(prefix="torvelle-soak-")
    env = dict(os.environ, SDL_VIDEODRIVER=a.driver, SDL_AUDIODRIVER="dummy")
    env.setdefault("LP_NUM_THREADS", "2")
    cmd = [a.binary, "--data-dir", data, "--script", "-"]
    if a.driver == "x11":
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 720x1280x24"] + cmd
    g = WindowGame(cmd, env)
    samples = []
    done = threading.Event()

    def sample():
        pid = None
        start = time.monotonic()
        while not done.is_set():
            if pid is None or rss_mb(pid) is None:
                pid = game_pid(g.p.pid)
            m = rss_mb(pid) if pid else None
            if m is not None:
                samples.append((time.monotonic() - start, m))
            done.wait(2)

    threading.Thread(target=sample, daemon=True).start()
    end = time.monotonic() + a.seconds
    rounds = 0
    try:
        g.cmd({"cmd": "scene", "wait": "Game"})
        while time.monotonic() < end:
            autoplay.dismiss_windows(g)
            s = g.state()
            if s["screen"] == "HOME":
                g.tap("UIHomeScreen/UITitle/Play/ButtonPlay")
            g.wait(30)
            autoplay.play_stage(g, None)
            g.cmd({"cmd": "wait", "seconds": 2.2})
            s = g.state()
            if s["screen"] == "COMPLETE":
                g.tap("UICompleteScreen/Root/UIButtonNoThanks")
            elif s["screen"] == "DEAD":
                if not g.tap("UIDeadScreen/UIRetry/UIButtonRetryStage"):
                    g.tap("UIDeadScreen/UICountDown/UIButtonNoThanks")
            g.cmd({"cmd": "wait", "seconds": 2})
            rounds += 1
        g.cmd({"cmd": "app", "event": "quit"})
    finally:
        done.set()
        try:
            g.p.stdin.close()
        except OSError:
            pass
        try:
            g.p.wait(30)
        except subprocess.TimeoutExpired:
            g.p.kill()
    warm = [m for t, m in samples if t >= min(30.0, a.seconds * 0.2)]
    if len(warm) < 2:
        sys.exit("too few memory samples")
    t0 = next(t for t, m in samples if t >= min(30.0, a.seconds * 0.2))
    t1 = samples[-1][0]
    growth = (warm[-1] - warm[0]) / max(1e-9, (t1 - t0) / 60.0)
    print(f"memory with the {a.driver} driver over {t1:.0f} s of play ({rounds} rounds): {warm[0]:.0f} MB after the warm-up, "
          f"{warm[-1]:.0f} MB at the end, peak {max(warm):.0f} MB, growth {growth:+.1f} MB/min", flush=True)


if __name__ == "__main__":
    main()
