#!/usr/bin/env python3
"""Kills the real game at random moments of scripted play and checks that
nothing the player had been shown as theirs is lost.

  python3 tools/killharness/killharness.py EXE DATA_DIR [--kills N] [--seed S] [--max-wait SECONDS]

Each run starts the game headless on DATA_DIR (kept from run to run), reads
what it starts with, compares that with what the previous run had shown
before it was killed, then plays: takes the daily bonus and the welcome-back
reward when they are offered, plays stages with one-finger drags and takes
the payout, buys upgrades and skins. After every action it reads the state
(what the game shows as the player's: the coins counted and counting up, the
stage, the skins, the upgrade levels, the bonus day). A timer sends SIGKILL
at a random moment, often in the middle of an action. The next start must
find at least what the last state showed, with the action that was under way
either all there or not there at all, and never paid for without its gain.
Some runs move the clock on by an hour or a day first, so that the welcome
reward and the daily bonus come due. Some kills are followed by an hour away
before the next start: that start must offer the welcome-back reward (after
the daily bonus, when one is due), whatever the kill interrupted.

Prints one line per kill and a summary; exits 1 when anything was lost.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import autoplay  # noqa: E402  (the smoke player's steering)

KEYS = ["screen", "stage", "coins", "ownedSkins", "settings", "loginBonus"]
HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "..", "..", "resources", "Data", "loginBonus.json")) as f:
    BONUS_BALLS = {b["unlockDay"]: b["prefab"] for b in json.load(f)["bonus"] if b["type"] == 1}


class Killed(Exception):
    pass


class Game(autoplay.Game):
    def __init__(self, exe, data, seed):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.p = subprocess.Popen([exe, "--headless", "--data-dir", data, "--seed", str(seed), "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=env)

    def cmd(self, c):
        try:
            self.p.stdin.write(json.dumps(c) + "\n")
            self.p.stdin.flush()
            while True:
                line = self.p.stdout.readline()
                if not line:
                    raise Killed()
                if line.startswith("{"):
                    try:
                        return json.loads(line)
                    except ValueError:
                        continue
        except (BrokenPipeError, OSError):
            raise Killed()

    def state(self):
        return self.cmd({"cmd": "state", "keys": KEYS + ["player", "arena", "enemies", "time", "wave"]})["state"]


def view(s):
    """What the game shows as the player's."""
    st = s.get("settings", {})
    c = s.get("coins", {})
    return {
        "coins": c.get("current", 0) + max(0, c.get("remain", 0)),
        "stageCoins": c.get("stage", 0),
        "stage": s.get("stage", 1),
        "skins": set(s.get("ownedSkins", [])),
        "force": st.get("currentInflationUpgradeForce", 1),
        "resistance": st.get("currentInflationUpgradeResistance", 1),
        "income": st.get("currentInflationUpgradeCoins", 100),
        "forcePrice": st.get("currentInflationUpgradeForceCoins", 100),
        "resistancePrice": st.get("currentInflationUpgradeResistanceCoins", 100),
        "incomePrice": st.get("currentInflationUpgradeCoinsPercent", 100),
        "skinPrice": st.get("currentInflationSkinCoins", 400),
        "bonusDay": int(st.get("SettingsLastBonusCount", "1") or 1),
        "screen": s.get("screen"),
    }


UPGRADES = {"BuyUpdateForce": ("force", "forcePrice"), "BuyUpdateResistance": ("resistance", "resistancePrice"),
            "BuyUpdateCoins": ("income", "incomePrice")}


def check(shown, action, found):
    """The problems of a restart that found `found` after a kill while `action`
    ran (None: between actions) with `shown` the last state read."""
    bad = []
    for k in ("force", "resistance", "income"):
        if found[k] < shown[k]:
            bad.append(f"{k} {shown[k]} -> {found[k]}")
    if found["stage"] < shown["stage"]:
        bad.append(f"stage {shown['stage']} -> {found['stage']}")
    if not found["skins"] >= shown["skins"]:
        bad.append(f"skins lost: {sorted(shown['skins'] - found['skins'])}")
    if found["bonusDay"] < shown["bonusDay"]:
        bad.append(f"bonus day {shown['bonusDay']} -> {found['bonusDay']}")
    least = shown["coins"]
    if action in UPGRADES:
        level, price = UPGRADES[action]
        if found[level] > shown[level]:
            least -= int(shown[price])
    elif action == "BuyNewSkin" and len(found["skins"]) > len(shown["skins"]):
        least -= int(shown["skinPrice"])
    elif action == "payout" and found["stage"] > shown["stage"]:
        least += shown["stageCoins"]
    # A bonus day used up must have given its ball (theme days give none).
    for day in range(shown["bonusDay"], found["bonusDay"]):
        ball = BONUS_BALLS.get(day)
        if ball and ball not in found["skins"]:
            bad.append(f"bonus day {day} used without its ball {ball}")
    if found["coins"] < least:
        bad.append(f"coins {found['coins']} < {least} (shown {shown['coins']}, during {action})")
    return bad


def play(g, rng, log):
    """Scripted play until killed; `log` holds the last state read and the
    action under way, and `log["arm"]` is called as each action starts."""
    def start(action):
        log["action"] = action
        if action not in ("play", "back", "retry"):
            log["arm"]()

    while True:
        s = g.state()
        log["shown"], log["action"] = view(s), None
        screen = s["screen"]
        # After an hour away the first window is the welcome-back reward (the
        # daily bonus may come before it).
        if log.get("welcome") == "expected" and screen != "LOGIN_BONUS":
            log["welcome"] = "offered" if screen == "WELCOME_REWARD" else "missed"
        if screen in autoplay.WINDOWS:
            start({"LOGIN_BONUS": "bonus", "WELCOME_REWARD": "welcome"}.get(screen, "window"))
            if not g.tap(autoplay.WINDOWS[screen]):
                g.wait(10)
            g.cmd({"cmd": "wait", "seconds": rng.choice([0.05, 0.5, 1])})
            continue
        if screen == "COMPLETE":
            start("payout")
            if not g.tap("UICompleteScreen/Root/UIButtonNoThanks"):
                g.wait(10)
            g.cmd({"cmd": "wait", "seconds": rng.choice([0.05, 0.3, 1, 4])})
            continue
        if screen == "DEAD":
            log["action"] = "retry"
            if not g.tap("UIDeadScreen/UIRetry/UIButtonRetryStage"):
                g.tap("UIDeadScreen/UICountDown/UIButtonNoThanks")
            g.cmd({"cmd": "wait", "seconds": 2})
            continue
        if screen == "PLAY":
            start("play")
            autoplay.play_stage(g, None, limit=60 * 40)
            g.cmd({"cmd": "wait", "seconds": 2.2})
            continue
        if screen != "HOME":
            # Another screen or window: the back key leads home.
            start("back")
            g.cmd({"cmd": "key", "key": "escape"})
            g.wait(30)
            continue
        # While a kill waits for an action, purchases come more often.
        if rng.random() < (0.7 if log.get("targeting") else 0.35):
            action = rng.choice(list(UPGRADES) + ["BuyNewSkin"])
            start(action)
            g.cmd({"cmd": "game", "call": action})
            g.wait(rng.choice([1, 5]))
            continue
        log["action"] = "play"
        g.tap("UIHomeScreen/UITitle/Play/ButtonPlay")
        g.wait(30)
        autoplay.play_stage(g, None, limit=60 * 40)
        g.cmd({"cmd": "wait", "seconds": 2.2})


def restart_check(a, offset, shown, action):
    """One more start on the folder, checking the last kill."""
    g = Game(a.exe, a.data, 1)
    try:
        g.cmd({"cmd": "clock", "set": int(time.time()) + offset})
        g.cmd({"cmd": "scene", "wait": "Game"})
        found = view(g.state())
        g.cmd({"cmd": "app", "event": "quit"})
    finally:
        g.p.kill()
        g.p.wait()
    found["losses"] = 0
    if shown is not None:
        bad = check(shown, action, found)
        if bad:
            found["losses"] = 1
            print(f"LOSS after a kill during {action}: {'; '.join(bad)}", flush=True)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("data")
    ap.add_argument("--kills", type=int, default=20)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-wait", type=float, default=6.0, help="longest time before a kill, in seconds")
    ap.add_argument("--fresh-every", type=int, default=6,
                    help="start again from an empty data folder after this many kills (the early stages are the "
                         "ones the scripted player clears, with their payouts, free skins and daily bonuses)")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    shutil.rmtree(a.data, ignore_errors=True)
    os.makedirs(a.data)
    offset = 0  # seconds the clock was moved on, in total
    shown, action = None, None
    losses = 0
    kinds = {}
    welcomes = 0  # welcome rewards offered after an hour away following a kill
    started = time.time()
    for k in range(a.kills):
        if k and a.fresh_every and k % a.fresh_every == 0:
            found = restart_check(a, offset, shown, action)
            losses += found["losses"]
            shutil.rmtree(a.data, ignore_errors=True)
            os.makedirs(a.data)
            shown, action = None, None
        # An hour away after the kill: the next start owes a welcome reward.
        away = shown is not None and rng.random() < 0.3
        if away:
            offset += 3600
        g = Game(a.exe, a.data, rng.randrange(1 << 30))
        log = {"shown": None, "action": None, "welcome": "expected" if away else None}
        timer = None
        try:
            g.cmd({"cmd": "clock", "set": int(time.time()) + offset})
            g.cmd({"cmd": "scene", "wait": "Game"})
            found = view(g.state())
            if shown is not None:
                bad = check(shown, action, found)
                if bad:
                    losses += 1
                    print(f"kill {k}: LOSS after a kill during {action}: {'; '.join(bad)}", flush=True)
            # Time away now and then: an hour brings the welcome reward, a day the daily bonus.
            r = rng.random()
            if r < 0.1 or r > 0.95:
                step = 3600 if r < 0.1 else 86400
                offset += step
                g.cmd({"cmd": "clock", "advance": step})
                g.cmd({"cmd": "app", "event": "blur"})
                g.cmd({"cmd": "app", "event": "focus"})
                # Losing focus stores the time it left: what the hour away
                # after the kill owed is no longer told apart.
                log["welcome"] = None
            log["shown"] = view(g.state())
            kill = lambda p=g.p: p.send_signal(signal.SIGKILL)
            # A third of the kills at a random moment, the others a few
            # milliseconds after a chosen action that gives or takes starts
            # (before, while or just after it writes).
            target = rng.randrange(1, 3) if rng.random() < 0.67 else None
            count = [0]

            def arm():
                nonlocal timer
                count[0] += 1
                if count[0] == target:
                    timer.cancel()
                    timer = threading.Timer(rng.uniform(0.0, 0.03), kill)
                    timer.start()

            log["arm"] = arm
            log["targeting"] = target is not None
            # Without a chosen action (or when it does not come soon) the kill
            # comes at a random moment.
            timer = threading.Timer(rng.uniform(0.05, a.max_wait) * (1 if target is None else 2), kill)
            timer.start()
            play(g, rng, log)
        except Killed:
            pass
        finally:
            if timer:
                timer.cancel()
            if g.p.poll() is None:
                g.p.send_signal(signal.SIGKILL)
            g.p.wait()
        if log["welcome"] == "offered":
            welcomes += 1
        if log["welcome"] == "missed":
            losses += 1
            print(f"kill {k}: LOSS: an hour away after a kill during {action} brought no welcome reward", flush=True)
        shown, action = log["shown"], log["action"]
        kinds[action] = kinds.get(action, 0) + 1
        if shown:
            print(f"kill {k + 1}: during {action}, shown stage {shown['stage']} coins {shown['coins']} "
                  f"skins {len(shown['skins'])}", flush=True)
    found = restart_check(a, offset, shown, action)
    losses += found["losses"]
    print(f"{a.kills} kills in {time.time() - started:.0f} s, killed during: "
          + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items(), key=lambda kv: str(kv[0])))
          + f"; final stage {found['stage']} coins {found['coins']} skins {len(found['skins'])}"
          + f"; welcome rewards after an hour away {welcomes}; losses {losses}")
    return 1 if losses else 0


if __name__ == "__main__":
    sys.exit(main())
