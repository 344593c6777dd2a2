#!/usr/bin/env python3
"""Writes the game's data files, resources/Data/*.json.

    python3 tools/gen_data.py            # (re)write the five files
    python3 tools/gen_data.py --check    # exit 1 if a committed file differs

The output depends on nothing but this script: the same script always writes
the same bytes (fixed member order, a home-made random sequence with a fixed
seed). Edit the tables here and run the script; never edit the JSON by hand.
The format and the content rules are described in docs/data-files.md.
"""

import argparse
import json
import os
import sys

from themes import ANIMALS, CANDY_LOGIN_DAY, THEMES  # the themes, defined once for every generator

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_DIR = os.path.join(HERE, "..", "resources", "Data")

STAGE_COUNT = 60  # past the last record the game repeats a late block (docs/data-files.md)


class Sequence:
    """A small linear congruential generator, so the output never depends on
    the random module of the Python version that runs the script."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state

    def below(self, n):
        return (self.next() >> 8) % n

    def weighted(self, items):
        """items: list of (value, weight > 0)."""
        total = sum(w for _, w in items)
        pick = self.below(total)
        for value, weight in items:
            if pick < weight:
                return value
            pick -= weight
        return items[-1][0]


# ---------------------------------------------------------------------------
# Balls
#
# The player ball is scale 0.45, mass 0.5, linear drag 2. Early enemies are
# lighter than the player and slow, so plain collisions knock them off; later
# ones are heavier, faster and have the charge and jump behaviours. The enemy
# strength by stage (force and resistance) comes on top of these numbers.
# Animals: panda chases, elephant holds the centre or stomps, lion keeps its
# footing or charges, hedgehog runs away, bee is moody or splits.

BALL_COLUMNS = ("id", "tex", "ai", "scale", "speed", "mass", "linearDrag", "angularDrag",
                "friction", "bounciness", "reward")

BALLS = [
    # id           tex            ai scale  speed        mass linD angD fric bounce reward
    ("FriendXS",   "ballpanda",    1, 0.25, (0.8, 1.0),  0.2, 1.6, 1.0, 0.4, 0.25, 3),
    ("FriendS",    "ballpanda",    1, 0.35, (0.8, 1.1),  0.3, 1.5, 1.0, 0.4, 0.25, 5),
    ("FriendM",    "ballpanda",    1, 0.5,  (0.9, 1.2),  0.55, 1.4, 1.0, 0.4, 0.25, 9),
    ("FriendL",    "ballpanda",    1, 0.7,  (1.0, 1.3),  0.9, 1.3, 1.0, 0.4, 0.2, 15),
    ("CenterS",    "ballelephant", 2, 0.4,  (0.8, 1.0),  0.4, 1.8, 1.2, 0.5, 0.1, 4),
    ("CenterM",    "ballelephant", 2, 0.6,  (0.9, 1.1),  0.8, 1.8, 1.2, 0.5, 0.1, 10),
    ("CenterL",    "ballelephant", 2, 0.85, (1.0, 1.2),  1.4, 2.0, 1.5, 0.5, 0.05, 18),
    ("CarefulS",   "balllion",     3, 0.35, (0.9, 1.2),  0.35, 1.5, 1.0, 0.45, 0.2, 6),
    ("CarefulM",   "balllion",     3, 0.55, (1.0, 1.3),  0.7, 1.4, 1.0, 0.45, 0.2, 11),
    ("MoodyM",     "ballbee",      4, 0.45, (1.0, 1.4),  0.45, 1.3, 0.8, 0.35, 0.35, 10),
    ("MoodyL",     "ballbee",      4, 0.7,  (1.1, 1.5),  0.85, 1.2, 0.8, 0.35, 0.35, 16),
    ("ShyS",       "ballhedgehog", 5, 0.3,  (1.0, 1.3),  0.3, 1.4, 1.0, 0.4, 0.3, 7),
    ("ShyM",       "ballhedgehog", 5, 0.5,  (1.1, 1.4),  0.6, 1.3, 1.0, 0.4, 0.3, 12),
    ("ChargerM",   "balllion",     6, 0.5,  (0.9, 1.1),  0.7, 1.5, 1.0, 0.4, 0.2, 18),
    ("ChargerL",   "balllion",     6, 0.75, (1.0, 1.2),  1.2, 1.5, 1.0, 0.4, 0.2, 28),
    ("JumperM",    "ballelephant", 7, 0.55, (0.9, 1.1),  0.9, 1.6, 1.0, 0.5, 0.15, 20),
    ("JumperL",    "ballelephant", 7, 0.8,  (1.0, 1.2),  1.5, 1.6, 1.0, 0.5, 0.15, 30),
    ("BossElephant", "ballelephant", 7, 1.0, (1.0, 1.2), 2.2, 1.8, 1.2, 0.5, 0.1, 60),
    # Splitting balls break into two pieces three times over (up to eight
    # pieces of the same type), each piece paying the reward: keep it small.
    ("SplitterM",  "ballbee",      1, 0.8,  (0.9, 1.1),  0.5, 1.4, 0.8, 0.35, 0.4, 3),
    ("SplitterL",  "ballbee",      3, 1.0,  (1.0, 1.2),  0.7, 1.3, 0.8, 0.35, 0.4, 4),
    # Rivals wear player-ball looks ("Player/BallPlayer" + tex).
    ("RivalMetal", "Metal01",      3, 0.45, (1.1, 1.4),  0.5, 2.0, 1.0, 0.4, 0.25, 14),
    ("RivalFire",  "Fire01",       6, 0.45, (1.1, 1.3),  0.6, 1.8, 1.0, 0.4, 0.25, 30),
    ("RivalGold",  "Gold01",       5, 0.45, (1.2, 1.5),  0.5, 2.0, 1.0, 0.4, 0.25, 40),
]

PLAYER_LOOK_BALLS = {"RivalMetal", "RivalFire", "RivalGold"}
SPLIT_BALLS = {"SplitterM", "SplitterL"}
# Behaviour 4: (switch range in whole seconds, first behaviour).
MOODY = {"MoodyM": ((2, 4), 1), "MoodyL": ((1, 3), 3)}
COLLIDER_RADIUS = 0.75


def ball_records():
    records = []
    for row in BALLS:
        b = dict(zip(BALL_COLUMNS, row))
        rec = {
            "id": b["id"],
            "tex": b["tex"],
            "isPlayerBall": b["id"] in PLAYER_LOOK_BALLS,
            "scale": b["scale"],
            "colliderRadius": COLLIDER_RADIUS,
            "speed": {"from": b["speed"][0], "to": b["speed"][1]},
            "mass": b["mass"],
            "linearDrag": b["linearDrag"],
            "angularDrag": b["angularDrag"],
            "friction": b["friction"],
            "bounciness": b["bounciness"],
            "power": 1.0,
            "reward": b["reward"],
            "ai": b["ai"],
        }
        if b["id"] in MOODY:
            (lo, hi), first = MOODY[b["id"]]
            rec["aiSwitchTime"] = {"from": lo, "to": hi}
            rec["aiFirst"] = first
        rec["typeSplit"] = b["id"] in SPLIT_BALLS
        records.append(rec)
    return records


# ---------------------------------------------------------------------------
# Stage types. Scales of the arena template (a disc 8 units across at scale
# 1). "S" is also the special bonus stage.

STAGE_TYPES = [
    ("S", 1.0),
    ("M", 1.15),
    ("L", 1.3),
    ("XL", 1.45),
]


def stage_type_records():
    return [{"type": t, "size": s, "backgroundPrefab": "StageBackground" + t} for t, s in STAGE_TYPES]


# ---------------------------------------------------------------------------
# Stages. Stage number n = index + 1; every fifth stage (n = 5, 10, ...) is a
# coin bonus stage. Waves grow in number and size; each behaviour comes in
# at its own stage, first in numbers, later mixed with the others.

# (ball id, first stage number, last stage number or None, weight)
POOL = [
    ("FriendXS", 1, 15, 3),
    ("CenterS", 1, 20, 3),
    ("FriendS", 2, 30, 3),
    ("CarefulS", 6, 30, 3),
    ("ShyS", 7, 35, 2),
    ("FriendM", 8, None, 3),
    ("MoodyM", 11, None, 3),
    ("CenterM", 12, None, 2),
    ("SplitterM", 13, 45, 1),
    ("CarefulM", 16, None, 3),
    ("ShyM", 16, None, 2),
    ("RivalMetal", 17, None, 1),
    ("ChargerM", 21, None, 3),
    ("FriendL", 23, None, 2),
    ("MoodyL", 26, None, 2),
    ("JumperM", 31, None, 3),
    ("SplitterL", 33, None, 1),
    ("ChargerL", 36, None, 2),
    ("RivalFire", 38, None, 1),
    ("JumperL", 41, None, 2),
    ("RivalGold", 43, None, 1),
    ("CenterL", 46, None, 2),
]

# The stage before each second bonus stage of a theme ends with a big ball.
BOSSES = {9: "FriendL", 19: "CenterL", 29: "ChargerL", 39: "JumperL", 49: "BossElephant", 59: "BossElephant"}


def is_bonus_number(n):
    return n % 5 == 0


def pool_for(n):
    items = []
    for ball_id, first, last, weight in POOL:
        if n < first or (last is not None and n > last):
            continue
        # A behaviour that just arrived shows up more often for a while (not
        # the rare rivals, which pay well).
        if n - first < 5 and weight > 1:
            weight += 3
        items.append((ball_id, weight))
    return items


def newest_for(n):
    """The ball that arrived last at or before stage n."""
    best = None
    for ball_id, first, last, _ in POOL:
        if first <= n and (last is None or n <= last) and (best is None or first >= best[1]):
            best = (ball_id, first)
    return best[0]


def wave_count(n):
    if n <= 4:
        return 2
    if n <= 14:
        return 3
    if n <= 29:
        return 4
    return 5


def base_enemies(n):
    if n <= 4:
        return 2
    if n <= 14:
        return 3
    if n <= 29:
        return 4
    if n <= 44:
        return 5
    return 6


def enemy_speed(n):
    if n <= 4:
        return 0.8
    if n <= 9:
        return 0.9
    if n <= 20:
        return 1.0
    return round(min(1.35, 1.0 + 0.01 * (n - 20)), 2)


def entry(ball_id, radius=None, angle=None, time=None):
    e = {"id": ball_id}
    if radius is not None:
        e["radius"] = radius
    if angle is not None:
        e["angle"] = angle
    if time is not None:
        e["time"] = time
    return e


def normal_stage(n, seq):
    pool = pool_for(n)
    waves = []
    count_waves = wave_count(n)
    for w in range(count_waves):
        count = min(7, base_enemies(n) + w // 2)
        if w == count_waves - 1 and n % 5 == 4:
            count = min(7, count + 1)  # the stage before a bonus stage is a little harder
        ids = [seq.weighted(pool) for _ in range(count)]
        if w == count_waves - 1:
            ids[-1] = newest_for(n)  # the last wave always shows the newest behaviour
        if n == 1:
            ids = ["CenterS", "FriendXS"] if w == 0 else ["FriendXS", "FriendXS"]
        enemies = []
        if w == 0 and n % 3 == 0:
            # An opening ring: evenly spread around the arena, the first at 0 degrees.
            step = 360 // len(ids)
            enemies = [entry(b, radius=0.65, angle=i * step) for i, b in enumerate(ids)]
        elif w == 1 and n % 4 == 1:
            # Fixed directions, random distances.
            enemies = [entry(b, angle=(45 + i * 90) % 360) for i, b in enumerate(ids)]
        elif w == 1 and n % 4 == 3:
            # Fixed distance from the centre, random directions.
            enemies = [entry(b, radius=0.7) for b in ids]
        else:
            enemies = [entry(b) for b in ids]
        if w == count_waves - 1 and n >= 8 and n % 2 == 0:
            # A late reinforcement: its own delay brings it after the others.
            enemies[-1]["time"] = round(0.8 * (len(enemies) - 1) + 2.5, 1)
        waves.append({"enemies": enemies})
    if n in BOSSES:
        last = waves[-1]["enemies"]
        last.append(entry(BOSSES[n], radius=0.5, angle=90, time=round(0.8 * len(last) + 1.5, 1)))
    largest = max(len(w["enemies"]) for w in waves)
    size = "M" if largest <= 3 else ("L" if largest <= 5 else "XL")
    return {
        "id": "Stage%03d" % n,
        "size": size,
        "type": "Normal",
        "enemy": {"speed": enemy_speed(n)},
        "waves": waves,
    }


def bonus_stage(n):
    # A coin hunt with a harmless runaway or two to knock off for extra coins.
    runaway = "ShyS" if n <= 20 else "ShyM"
    enemies = [entry(runaway)]
    if n >= 35:
        enemies.append(entry(runaway, radius=0.6, angle=270))
    return {
        "id": "Bonus%03d" % n,
        "size": "M" if n % 10 == 5 else "L",
        "type": "Bonus",
        "enemy": {"speed": 1.0},
        "waves": [{"enemies": enemies}],
    }


def stage_records():
    seq = Sequence(20240517)
    stages = []
    for index in range(STAGE_COUNT):
        n = index + 1
        stages.append(bonus_stage(n) if is_bonus_number(n) else normal_stage(n, seq))
    return stages


# ---------------------------------------------------------------------------
# Themes

# Skin bonuses of a theme's balls by tier: lion pushes, hedgehog resists,
# panda earns coins, bee pushes and earns, elephant pushes and resists.
def theme_balls(theme_id, tier):
    bonus = {
        "ballpanda": (0, 0, 5 * tier),
        "balllion": (2 * tier, 0, 0),
        "ballhedgehog": (0, 2 * tier, 0),
        "ballbee": (tier, 0, 5 * tier),
        "ballelephant": (tier, tier, 0),
    }
    balls = {}
    for key, name, _ in ANIMALS:
        force, resistance, coins = bonus[key]
        balls[key] = {"id": "Ball" + name + theme_id, "force": force, "resistance": resistance, "coins": coins}
    return balls


UNLOCK_TEXT = {
    "install": "ThemeUnlockInstall",
    "stageClear": "ThemeUnlockStageClear",
    "loginBonus": "ThemeUnlockLoginBonus",
}

def theme_records():
    records = []
    for t in THEMES:
        theme_id, unlock_type, amount, tier = t.id, t.unlock, t.amount, t.tier
        rec = {
            "id": theme_id,
            "textTitleId": "ThemeTitle" + theme_id,
            "textUnlockId": UNLOCK_TEXT[unlock_type],
            "lightPrefab": ["DirectionalLight"],
            "unlock": {"type": unlock_type, "amount": amount},
            "lighting": {
                "intensity": t.intensity,
                "fogColor": t.fog,
                "skyColor": t.sky,
                "equatorColor": t.equator,
                "groundColor": t.ground,
            },
        }
        if tier is not None:
            rec["balls"] = theme_balls(theme_id, tier)
        rec["fromStage"] = t.from_stage
        rec["toStage"] = t.to_stage
        records.append(rec)
    return records


# ---------------------------------------------------------------------------
# Login bonus calendar. Skins are "Player/BallPlayer" + look. Only effect kind
# 1 (the fire ball: pulsing rim, effect follows the ball) is played by the
# ball effect, so every skin with its own effect uses it.

def skin(day, look, force, resistance, coins, effect=""):
    return {
        "type": 1,
        "id": "",
        "prefab": "Player/BallPlayer" + look,
        "prefabEffect": effect,
        "effectScriptType": 1 if effect else 0,
        "defaultTrailEffectEnabled": 0 if effect else 1,
        "unlockDay": day,
        "force": force,
        "resistance": resistance,
        "coins": coins,
    }


def login_bonus_records():
    # Four skins, then the theme as the calendar's last and biggest gift (the
    # bonus window marks day 5 as the new-theme day).
    return [
        skin(1, "Gold01", 2, 2, 10),
        skin(2, "Fire01", 5, 3, 10, effect="EffectBallFire01"),
        skin(3, "Ice01", 3, 6, 15),
        skin(4, "Plasma01", 7, 7, 20, effect="EffectBallPlasma01"),
        {
            "type": 2,
            "id": "Candy01",
            "prefab": "",
            "prefabEffect": "",
            "effectScriptType": 0,
            "defaultTrailEffectEnabled": 0,
            "unlockDay": CANDY_LOGIN_DAY,
            "force": 0,
            "resistance": 0,
            "coins": 0,
        },
    ]


# ---------------------------------------------------------------------------

def documents():
    return {
        "balls.json": {"balls": ball_records()},
        "stages.json": {"stages": stage_records()},
        "stageTypes.json": {"stages": stage_type_records()},
        "themes.json": {"themes": theme_records()},
        "loginBonus.json": {"bonus": login_bonus_records()},
    }


def render(document):
    marked = {"_comment": "Written by tools/gen_data.py (edit the generator, not this file)."}
    marked.update(document)
    return json.dumps(marked, indent=2, ensure_ascii=False) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--out", default=DATA_DIR, help="output folder (default: resources/Data)")
    args = parser.parse_args()

    out_dir = os.path.normpath(args.out)
    stale = []
    for name, document in documents().items():
        text = render(document).encode("utf-8")
        path = os.path.join(out_dir, name)
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        os.makedirs(out_dir, exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(text)
        os.replace(tmp, path)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run python3 tools/gen_data.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
