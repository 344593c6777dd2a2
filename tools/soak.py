#!/usr/bin/env python3
"""The soak: a thousand stages headless, memory sampled every 50 stages.

  python3 tools/soak.py build/release/torvelle [STAGES] [DATA_DIR]

Drives the real program through its automation commands: for every wave of
every stage the wave's enemies come (arena "wave"), play runs for half a
second, then the wave is removed and the next one laid out (arena "next"),
so every stage, its bonus coins, its enemies and their effects are built and
taken down as in play. Every 50 stages it prints the program's resident
memory (VmRSS) and the number of scene objects; at the end the growth from
the sample at stage 100 (after the caches filled) to the last one. The
recorded service calls are the only thing meant to grow, by a few bytes per
call; the state reader's own calls are counted apart.
"""
import json
import os
import subprocess
import sys
import tempfile


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    exe = sys.argv[1]
    stages = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    data = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="torvelle-soak-")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    p = subprocess.Popen([exe, "--headless", "--data-dir", data, "--seed", "7", "--script", "-"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def cmd(c):
        p.stdin.write(json.dumps(c) + "\n")
        p.stdin.flush()
        while True:
            line = p.stdout.readline()
            if not line:
                raise SystemExit("the game ended")
            if line.startswith("{"):
                return json.loads(line)

    cmd({"cmd": "scene", "wait": "Game"})
    cmd({"cmd": "arena", "do": "load", "stage": 0})
    samples = []
    done = 0
    while done < stages:
        cmd({"cmd": "arena", "do": "wave"})
        cmd({"cmd": "wait", "frames": 30})
        if cmd({"cmd": "arena", "do": "next"}).get("stageChanged"):
            done += 1
            if done % 50 == 0:
                state = cmd({"cmd": "state", "keys": ["stage", "events"]})["state"]
                kib = rss_kib(p.pid)
                samples.append((done, kib))
                print(f"stage {done:5d} (shown {state['stage']}): rss {kib / 1024:7.1f} MiB, "
                      f"service calls {len(state['events'])}", flush=True)
    cmd({"cmd": "app", "event": "quit"})
    p.stdin.close()
    p.wait()
    base = next((kib for n, kib in samples if n >= 100), samples[0][1])
    last = samples[-1][1]
    print(f"{stages} stages: rss {base / 1024:.1f} MiB at stage 100, {last / 1024:.1f} MiB at the end "
          f"({(last - base) / 1024:+.1f} MiB)")


if __name__ == "__main__":
    main()
