"""A player bot for the balance simulator.

It drives the real game headless through the automation interface and does
only what a player can do: one finger on the screen (touch, move, release)
and taps on buttons that are showing. Upgrades are bought on the upgrade
panel by tapping its tab and its buy button; every video is declined.

What the bot sees is the automation state: the ball and enemy positions, the
screen, the coins and the upgrade panel's numbers. A skill setting decides how
late it sees (reaction delay), how far and fast its finger can move in one
frame, how gently it closes the gap to the speed it wants and how steady its
aim is.
"""
import collections
import json
import math
import os
import random
import shutil
import subprocess

FPS = 60
# One screen pixel of finger travel is an impulse of 0.01 at the reference
# resolution (540 x 960, the headless default); the ball weighs 0.5.
VELOCITY_PER_PIXEL = 0.01 / 0.5
PLAYER_DRAG = 2.0
SCREEN_W, SCREEN_H = 540, 960
# The finger stays in this box: off the pause button at the top and off the edges.
FINGER_BOX = (30, 70, 510, 780)
UI = "CanvasUI/GameUI/"
# What the bot looks at while it plays (the whole state is much larger).
PLAY_KEYS = ["screen", "player", "enemies", "arena", "time", "coins", "wave"]
LOOK = {"cmd": "state", "keys": PLAY_KEYS}


class Skill:
    def __init__(self, name, delay, finger_px, gain, aim_noise, regrip_frames, step_frames,
                 rim_guard, rim_margin, top_speed, ram_keep):
        self.name = name
        self.delay = delay                  # seconds between a moment and the bot acting on it
        self.finger_px = finger_px          # farthest the finger travels in one frame, pixels
        self.gain = gain                    # share of the speed error the finger closes per frame
        self.aim_noise = aim_noise          # arena units of wobble in where it aims
        self.regrip_frames = regrip_frames  # frames with the finger up when it runs out of screen
        self.step_frames = step_frames      # frames between two looks at the screen
        self.rim_guard = rim_guard          # share of the radius past which it heads back in
        self.rim_margin = rim_margin        # how close to the rim it dares while pushing, units
        self.top_speed = top_speed          # the ball speed it aims for, units per second
        self.ram_keep = ram_keep            # share of its speed it expects to keep through a hit


SKILLS = {
    # A quick, precise player: sees almost at once, long and fast swipes.
    "fast": Skill("fast", delay=0.05, finger_px=55, gain=0.35, aim_noise=0.05, regrip_frames=2,
                  step_frames=1, rim_guard=0.88, rim_margin=0.25, top_speed=5.5, ram_keep=0.6),
    # A casual phone player: a fifth of a second late, gentler and shorter
    # drags, a wobbly aim, a moment to put the finger down again.
    "human": Skill("human", delay=0.2, finger_px=30, gain=0.2, aim_noise=0.15, regrip_frames=6,
                   step_frames=2, rim_guard=0.84, rim_margin=0.35, top_speed=5.0, ram_keep=0.7),
}

STRATEGIES = ("buy", "none")


class GameProcess:
    """One headless game. Commands go in as JSON lines; each gets one answer line."""

    def __init__(self, exe, data_dir, seed, resources=None):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        args = [exe, "--headless", "--data-dir", data_dir, "--script", "-", "--seed", str(seed)]
        if resources:
            args += ["--resources", resources]
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, env=env, bufsize=1)

    def send(self, *commands):
        """Sends the commands at once and returns their answers in order."""
        self.p.stdin.write("".join(json.dumps(c) + "\n" for c in commands))
        self.p.stdin.flush()
        answers = []
        while len(answers) < len(commands):
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the game ended unexpectedly")
            if line.startswith("{"):
                try:
                    answers.append(json.loads(line))
                except ValueError:
                    continue
        return answers

    def cmd(self, c):
        return self.send(c)[0]

    def state(self):
        return self.cmd({"cmd": "state"})["state"]

    def wait(self, frames):
        self.cmd({"cmd": "wait", "frames": int(frames)})

    def tap(self, path):
        return "error" not in self.cmd({"cmd": "tap", "path": UI + path})

    def close(self):
        try:
            self.send({"cmd": "app", "event": "quit"})
        except (RuntimeError, BrokenPipeError, OSError):
            pass
        try:
            self.p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.p.kill()


class Buttons:
    """Finds the buttons a player presses by the handler each calls, in the
    interface description (resources/Prefabs/UI/GameUI.json), so the bot
    keeps working when the screens are laid out anew."""

    def __init__(self, game_ui_json):
        with open(game_ui_json) as f:
            root = json.load(f)
        self.paths = collections.defaultdict(list)

        def walk(node, path):
            name = node.get("name", "")
            here = path + "/" + name if path else name
            for c in node.get("components", []):
                if c.get("type") == "Button" and c.get("fields", {}).get("onClick"):
                    self.paths[c["fields"]["onClick"]].append(here)
            for child in node.get("children", []):
                walk(child, here)

        walk(root, "")

    def __call__(self, handler, hint=""):
        """The path (below GameUI) of the button that calls handler, the first
        whose path holds hint."""
        for path in self.paths.get(handler, []):
            if hint in path:
                return path.split("/", 1)[1]
        raise KeyError("no button calls %s (%s)" % (handler, hint))


class KindNames:
    """Names the enemies of the state by ball record, from their behaviour and size."""

    SPLIT_SCALES = (0.75, 0.5, 0.35)

    def __init__(self, balls_json):
        with open(balls_json) as f:
            self.balls = json.load(f)["balls"]

    def name(self, ai, scale):
        best, err = None, 1e9
        for b in self.balls:
            if b["ai"] != ai:
                continue
            options = [(b["scale"], b["id"])]
            if b.get("typeSplit"):
                options += [(b["scale"] * f, b["id"] + "/" + str(i + 1)) for i, f in enumerate(self.SPLIT_SCALES)]
            for s, label in options:
                if abs(s - scale) < err:
                    best, err = label, abs(s - scale)
        return best if best and err < 0.02 else "ai%d@%.2f" % (ai, scale)


class Player:
    """Steers the ball on one try of a stage."""

    def __init__(self, game, skill, rng):
        self.g, self.k, self.rng = game, skill, rng
        self.history = collections.deque(maxlen=64)
        self.pushes = collections.deque(maxlen=64)
        self.still, self.last_pos = {}, {}
        self.aim = (0.0, 0.0)
        self.aim_frame = -1000

    def perceived(self, frame):
        """The latest look that is at least the reaction delay old, and the one before it."""
        lag = self.k.delay * FPS
        seen = [h for h in self.history if h[0] <= frame - lag] or [self.history[0]]
        cur = seen[-1]
        prev = seen[-2] if len(seen) > 1 else cur
        return cur, prev

    def note_still(self, s):
        """Counts, per enemy, the frames it has stood (nearly) still."""
        for e in s["enemies"]:
            last = self.last_pos.get(e["id"])
            self.last_pos[e["id"]] = (e["x"], e["y"])
            moved = last is None or math.hypot(e["x"] - last[0], e["y"] - last[1]) > 0.004 * self.k.step_frames
            self.still[e["id"]] = 0 if moved else self.still.get(e["id"], 0) + self.k.step_frames

    def anticipate(self, cur, prev, dt, frame, seen_frame):
        """What a player makes of a late look: the own ball carried on by what
        the finger did since (the player feels its own drags), the enemies
        along their course for half the delay."""
        ahead = self.k.delay
        before = {e["id"]: e for e in prev["enemies"]}
        vx = (cur["player"]["x"] - prev["player"]["x"]) / dt
        vy = (cur["player"]["y"] - prev["player"]["y"]) / dt
        px, py = cur["player"]["x"], cur["player"]["y"]
        pushes = {f: dv for f, dv in self.pushes if f > seen_frame}
        for f in range(seen_frame + 1, frame + 1):
            dv = pushes.get(f, (0.0, 0.0))
            vx = vx * (1 - PLAYER_DRAG / FPS) + dv[0]
            vy = vy * (1 - PLAYER_DRAG / FPS) + dv[1]
            px, py = px + vx / FPS, py + vy / FPS

        def moved(o, p, share):
            out = dict(o)
            out["x"] = o["x"] + (o["x"] - p["x"]) / dt * ahead * share
            out["y"] = o["y"] + (o["y"] - p["y"]) / dt * ahead * share
            return out

        now = dict(cur)
        now["player"] = dict(cur["player"], x=px, y=py)
        now["enemies"] = [moved(e, before[e["id"]], 0.5) if e["id"] in before else e for e in cur["enemies"]]
        then = dict(prev)
        then["player"] = dict(prev["player"])
        then["player"]["x"] = px - vx * self.k.step_frames / FPS
        then["player"]["y"] = py - vy * self.k.step_frames / FPS
        return now, then

    def wanted_velocity(self, s, prev, frame):
        k = self.k
        pl, ar = s["player"], s["arena"]
        cx, cy = pl["x"] - ar["x"], pl["y"] - ar["y"]
        pr = math.hypot(cx, cy) or 1e-3
        radius = ar["radius"]
        top = k.top_speed
        if frame - self.aim_frame > 30:
            self.aim = (self.rng.gauss(0, k.aim_noise), self.rng.gauss(0, k.aim_noise))
            self.aim_frame = frame
        # Brake in time: where the ball ends up if the finger starts pulling back now.
        vx = (pl["x"] - prev["player"]["x"]) * FPS / max(1, k.step_frames)
        vy = (pl["y"] - prev["player"]["y"]) * FPS / max(1, k.step_frames)
        outward = max(0.0, (vx * cx + vy * cy) / pr)
        decel = k.finger_px * VELOCITY_PER_PIXEL * FPS * 0.6
        edge = radius - k.rim_margin
        stop = pr + outward ** 2 / (2 * decel) + outward * (0.2 * k.delay + 0.05)
        if pr > edge:
            return -cx / pr * top, -cy / pr * top
        live = [e for e in s["enemies"] if not e["destroyed"] and
                math.hypot(e["x"] - ar["x"], e["y"] - ar["y"]) < radius]
        # A charger standing still is winding up its dash at the ball: keep
        # moving across its line (the dash goes where the ball was).
        charging = [e for e in live if e["ai"] == 6 and self.still.get(e["id"], 0) >= (0.4 + k.delay) * FPS
                    and math.hypot(e["x"] - pl["x"], e["y"] - pl["y"]) < 5.0]
        if charging:
            c = min(charging, key=lambda e: math.hypot(e["x"] - pl["x"], e["y"] - pl["y"]))
            lx, ly = pl["x"] - c["x"], pl["y"] - c["y"]
            ld = math.hypot(lx, ly) or 1e-3
            # Of the two ways across the line, the one that keeps nearer the centre.
            ax, ay = -ly / ld, lx / ld
            if (cx + ax) ** 2 + (cy + ay) ** 2 > (cx - ax) ** 2 + (cy - ay) ** 2:
                ax, ay = -ax, -ay
            if pr > radius * k.rim_guard or stop > edge:
                ax, ay = ax - cx / pr, ay - cy / pr
            m = math.hypot(ax, ay) or 1e-3
            return ax / m * top * 0.7, ay / m * top * 0.7
        if not live:
            if pr > radius * k.rim_guard or stop > edge:
                return -cx / pr * top, -cy / pr * top
            # A coin stage (or a wave still arriving): sweep rings over the arena.
            a = math.atan2(cy, cx) + 0.6
            ring = radius * (0.25 + 0.55 * (0.5 + 0.5 * math.sin(frame / 240)))
            tx, ty = ar["x"] + math.cos(a) * ring, ar["y"] + math.sin(a) * ring
            dx, dy = tx - pl["x"], ty - pl["y"]
            d = math.hypot(dx, dy) or 1e-3
            return dx / d * top * 0.7, dy / d * top * 0.7

        # The enemy worth going for: near, and already near the rim.
        def cost(e):
            d = math.hypot(e["x"] - pl["x"], e["y"] - pl["y"])
            rim = radius - math.hypot(e["x"] - ar["x"], e["y"] - ar["y"])
            return d + 0.6 * rim
        e = min(live, key=cost)
        ex, ey = e["x"] - ar["x"] + self.aim[0], e["y"] - ar["y"] + self.aim[1]
        er = math.hypot(ex, ey) or 1e-3
        nx, ny = ex / er, ey / er
        if er < 1.2:  # one that keeps to the centre: push it along the line from the ball
            dx, dy = e["x"] - pl["x"], e["y"] - pl["y"]
            d = math.hypot(dx, dy) or 1e-3
            nx, ny = dx / d, dy / d
        reach = 0.34 + 0.75 * e["scale"] + 1.3
        behind = (pl["x"] - e["x"]) * -nx + (pl["y"] - e["y"]) * -ny
        sideways = abs((pl["x"] - e["x"]) * ny - (pl["y"] - e["y"]) * nx)
        gap = math.hypot(e["x"] - pl["x"], e["y"] - pl["y"]) - (0.34 + 0.75 * e["scale"])
        dist = math.hypot(e["x"] - pl["x"], e["y"] - pl["y"]) or 1e-3
        lined = ((e["x"] - pl["x"]) * nx + (e["y"] - pl["y"]) * ny) / dist
        if behind > 0.1 and (sideways < 0.2 + 0.3 * e["scale"] or lined > 0.93):
            # Lined up on the centre side: ram it outward. Close to it, the
            # enemy takes the ball's speed; farther away, no faster than the
            # ball can stop before the rim.
            # The hit takes about half the ball's speed: after it the ball
            # must still stop before the rim.
            t = 0.2 * k.delay + 0.05
            room = max(0.0, edge - pr - max(0.0, gap))
            safe = -decel * t + math.sqrt((decel * t) ** 2 + 2 * decel * room)
            if stop > edge + 0.5 * max(0.0, 0.6 - gap):
                return -cx / pr * top, -cy / pr * top
            sp = min(9.5, top * 1.7, max(2.0, safe / k.ram_keep))
            return nx * sp, ny * sp
        if stop > edge:
            return -cx / pr * top, -cy / pr * top
        if pr > radius * k.rim_guard:
            return -cx / pr * top, -cy / pr * top
        bx, by = e["x"] - nx * reach, e["y"] - ny * reach  # behind the enemy, on the centre side
        # Keep the approach point on the arena.
        br = math.hypot(bx - ar["x"], by - ar["y"])
        if br > radius * k.rim_guard:
            f = radius * k.rim_guard / br
            bx, by = ar["x"] + (bx - ar["x"]) * f, ar["y"] + (by - ar["y"]) * f
        dx, dy = bx - pl["x"], by - pl["y"]
        d = math.hypot(dx, dy) or 1e-3
        sp = min(top, 1.0 + d * 4)
        return dx / d * sp, dy / d * sp

    def play(self, max_seconds):
        """Plays until the play screen closes or time runs out. Returns (screen, seconds, survival)."""
        g, k = self.g, self.k
        fx, fy = SCREEN_W / 2, 440.0
        s = g.send({"cmd": "touch", "x": fx, "y": fy}, {"cmd": "wait", "frames": 1}, LOOK)[-1]["state"]
        start = s["time"]["frame"]
        seen = {}  # enemy id -> [kind ai, scale, first frame, last alive frame]
        finger_up = 0
        while True:
            frame = s["time"]["frame"]
            for e in s["enemies"]:
                rec = seen.setdefault(e["id"], [e["ai"], e["scale"], frame, frame])
                if not e["destroyed"]:
                    rec[3] = frame
            if s["screen"] != "PLAY" or frame - start > max_seconds * FPS:
                break
            self.history.append((frame, s))
            self.note_still(s)
            cur, prev = self.perceived(frame)
            if s["player"] is None or cur[1]["player"] is None or prev[1]["player"] is None:
                s = g.send({"cmd": "wait", "frames": k.step_frames}, LOOK)[1]["state"]
                continue
            dt = max(1, cur[0] - prev[0]) / FPS
            vx = (cur[1]["player"]["x"] - prev[1]["player"]["x"]) / dt
            vy = (cur[1]["player"]["y"] - prev[1]["player"]["y"]) / dt
            seen_now, seen_before = self.anticipate(cur[1], prev[1], dt, frame, cur[0])
            wx, wy = self.wanted_velocity(seen_now, seen_before, frame)
            # Close part of the speed error and make up for the drag of this frame.
            dvx = (wx - vx) * k.gain + vx * PLAYER_DRAG / FPS
            dvy = (wy - vy) * k.gain + vy * PLAYER_DRAG / FPS
            mx, my = dvx / VELOCITY_PER_PIXEL, dvy / VELOCITY_PER_PIXEL
            m = math.hypot(mx, my)
            if m > k.finger_px:
                mx, my = mx / m * k.finger_px, my / m * k.finger_px
            moves = []
            if finger_up > 0:
                finger_up -= 1
                if finger_up == 0:
                    moves.append({"cmd": "touch", "x": fx, "y": fy})
            else:
                nfx, nfy = fx + mx * k.step_frames, fy + my * k.step_frames
                if not (FINGER_BOX[0] < nfx < FINGER_BOX[2] and FINGER_BOX[1] < nfy < FINGER_BOX[3]):
                    # Out of screen: lift the finger and put it down on the far side.
                    moves.append({"cmd": "release"})
                    finger_up = max(1, k.regrip_frames // k.step_frames)
                    fx = SCREEN_W / 2 - math.copysign(180, mx) if abs(mx) > 1 else fx
                    fy = 425 - math.copysign(300, my) if abs(my) > 1 else fy
                    fx = min(max(fx, FINGER_BOX[0] + 5), FINGER_BOX[2] - 5)
                    fy = min(max(fy, FINGER_BOX[1] + 5), FINGER_BOX[3] - 5)
                else:
                    fx, fy = nfx, nfy
                    moves.append({"cmd": "move", "x": round(fx, 1), "y": round(fy, 1)})
                    # The push lands in the next physics step.
                    self.pushes.append((frame + 1, (mx * k.step_frames * VELOCITY_PER_PIXEL,
                                                    my * k.step_frames * VELOCITY_PER_PIXEL)))
            answers = g.send(*moves, {"cmd": "wait", "frames": k.step_frames}, LOOK)
            s = answers[-1]["state"]
        g.send({"cmd": "release"}, {"cmd": "wait", "frames": 1})
        seconds = (s["time"]["frame"] - start) / FPS
        return s, seconds, seen


# Windows that may open over the home screen, and the handlers of the
# buttons that close them taking what they give (never a video).
WINDOWS = {
    "LOGIN_BONUS": ["UIController.AcceptLoginBonus"],
    "WELCOME_REWARD": ["UIController.AcceptWelcomeReward"],
    "MESSAGE": ["UIController.HideMessageWindow"],
    "REVIEW": ["GameController.HideReviewScreen"],
    "AGE_CONFIRMATION": ["GameController.AgeConfirmPlay"],
    "BALL_SKIN": ["UIController.HideSkinTutorialInternal", "GameController.HideSkinLayer"],
    "STAGE_SKIN": ["GameController.HideThemeLayer"],
}

# Upgrades: the tab's handler, the buy button's handler and the stage number
# from which each is on the panel.
UPGRADES = [
    ("force", "UIController.ShowPowerTab", "GameController.BuyUpdateForce", 6),
    ("resistance", "UIController.ShowResistenceTab", "GameController.BuyUpdateResistance", 8),
    ("coins", "UIController.ShowCoinTab", "GameController.BuyUpdateCoins", 12),
]


class Campaign:
    """One player's way through the stages on a fresh data folder."""

    def __init__(self, exe, data_dir, seed, skill, strategy, kinds, buttons, resources=None,
                 max_tries=8, try_seconds=180):
        self.g = GameProcess(exe, data_dir, seed, resources)
        self.data_dir = data_dir
        self.b = buttons
        self.k = SKILLS[skill]
        self.strategy = strategy
        self.rng = random.Random(seed * 7919 + len(skill))
        self.kinds = kinds
        self.max_tries = max_tries
        self.try_seconds = try_seconds

    def settle(self, limit_seconds=30):
        """Closes windows and waits until the home screen of a stage is ready to play."""
        g = self.g
        for _ in range(int(limit_seconds * 4)):
            s = g.state()
            if "screen" not in s:
                raise RuntimeError("the game shows no screen (do the resources fit the program?)")
            screen = s["screen"]
            if screen in WINDOWS:
                for handler in WINDOWS[screen]:
                    if g.tap(self.b(handler)):
                        break
                g.wait(20)
                continue
            if screen == "HOME" and not s["flags"]["flagShowingInNewScene"] and s["coins"]["remain"] <= 0:
                return s
            g.wait(15)
        return g.state()

    def buy(self, s, stage):
        """Buys upgrades on the panel while one is affordable; returns the purchases."""
        g, bought = self.g, []
        forced = s["flags"]["flagShowingPowerUpTutorial"]
        if self.strategy == "none" and not forced:
            return bought
        for _ in range(60):
            up, coins = s["upgrades"], s["coins"]["current"]
            options = [(up[name + "Price"], name, tab, page) for name, tab, page, first in UPGRADES
                       if stage >= first and up[name + "Price"] <= coins]
            if forced:
                options = [o for o in options if o[1] == "force"]
            if not options:
                break
            # Force and resistance in step (the one bought less often first),
            # the coin income when it is the cheapest of all.
            counts = {"force": up["force"], "resistance": up["resistance"], "coins": 1e9}
            cheapest = min(o[0] for o in options)
            price, name, tab, page = min(
                options, key=lambda o: (0 if o[1] == "coins" and o[0] <= cheapest else 1, counts[o[1]], o[0]))
            g.tap(self.b(tab))
            g.wait(3)
            if not g.tap(self.b(page)):
                break
            g.wait(30)  # the gauge animates for 0.4 s; a press meanwhile is refused
            after = g.state()
            if after["coins"]["current"] >= coins:
                break
            bought.append(name)
            s = after
            if forced:
                break
        return bought

    def after_try(self):
        """Leaves the clear or loss screen; answers 'clear', 'loss' or 'stall'."""
        g = self.g
        for _ in range(80):
            s = g.state()
            screen = s["screen"]
            if screen == "COMPLETE":
                if g.tap(self.b("GameController.ContinueToNextStageWithOutDouble")):
                    return "clear"
            elif screen == "DEAD":
                for handler in ("GameController.ShowInterstitialAndRetryStage",
                                "GameController.ShowIntersitialAndRetryStageForNoThanks",
                                "GameController.ShowPowerUpTutorial"):
                    if g.tap(self.b(handler)):
                        return "loss"
            elif screen in WINDOWS:
                for handler in WINDOWS[screen]:
                    if g.tap(self.b(handler)):
                        break
            g.wait(15)
        return "stall"

    def run(self, stages, on_stage=None, keep_at=None):
        """Plays from the stage the save is at until past `stages` or stuck.
        keep_at: {stage: folder}: a copy of the save, made on that stage's
        home screen before buying, goes to the folder."""
        g = self.g
        g.cmd({"cmd": "scene", "wait": "Game"})
        g.cmd({"cmd": "clock", "set": "2026-12-22T10:00:00Z"})
        results = []
        stuck = None
        while True:
            s = self.settle()
            stage = s["stage"]
            if stage > stages:
                break
            if keep_at and stage in keep_at:
                g.wait(30)  # the save of the last clear is written by now
                shutil.copytree(self.data_dir, keep_at[stage], dirs_exist_ok=True)
            coins_held = s["coins"]["current"]
            bought = self.buy(s, stage)
            s = g.state()
            up = s["upgrades"]
            rec = {"stage": stage, "bonus": stage % 5 == 0, "coinsHeld": coins_held, "bought": bought,
                   "forceLevel": up["forceLevel"], "resistanceLevel": up["resistanceLevel"],
                   "coinsPercent": up["coinsPercent"], "coinsAfterBuying": s["coins"]["current"],
                   "tries": 0, "cleared": False, "outcomes": [], "tryTimes": [], "survival": {}}
            misses = 0
            while rec["tries"] < self.max_tries:
                s = self.settle()
                if s["flags"]["flagShowingPowerUpTutorial"]:
                    rec["bought"] += self.buy(s, stage)
                if not g.tap(self.b("GameController.StartPlay")):
                    # No way to play: a screen the bot does not know. Give the
                    # stage up (the run counts as stuck) instead of waiting forever.
                    misses += 1
                    if misses >= 3:
                        rec["outcomes"].append("stall: %s" % s.get("screen"))
                        break
                    g.wait(15)
                    continue
                misses = 0
                g.wait(30)  # the drag hint; the wave comes 0.5 s after play
                rec["tries"] += 1
                end, seconds, seen = Player(g, self.k, self.rng).play(self.try_seconds)
                for ai, scale, first, last in seen.values():
                    kind = self.kinds.name(ai, scale)
                    rec["survival"].setdefault(kind, []).append(round((last - first) / FPS, 2))
                if end["screen"] == "PLAY":
                    # It got nowhere: pause and start the stage again.
                    g.tap(self.b("GameController.PauseResume", "ButtonPause"))
                    g.wait(30)
                    g.tap(self.b("GameController.GoToRetryStage"))
                    g.wait(30)
                    rec["outcomes"].append("timeout")
                    rec["tryTimes"].append(round(seconds, 2))
                    continue
                stage_coins = end["coins"]["stage"]
                outcome = self.after_try()
                rec["outcomes"].append(outcome)
                rec["tryTimes"].append(round(seconds, 2))
                if outcome == "clear":
                    rec["cleared"] = True
                    rec["clearTime"] = round(seconds, 2)
                    rec["coinsEarned"] = stage_coins
                    break
            results.append(rec)
            if on_stage:
                on_stage(rec)
            if not rec["cleared"]:
                stuck = stage
                break
            g.wait(60)
        g.close()
        return results, stuck
