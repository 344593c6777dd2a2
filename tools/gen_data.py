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

from gen_output import write_or_check  # the write/check loop every generator shares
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
#
# Balance notes (measured with tools/balance/simulate.py):
# - The rim-shy kinds (careful lions, hedgehogs) are slow: their push back
#   from the rim grows with their speed, and a gentle player could not get
#   them off at all when they were quick.
# - Chargers are light with little drag: a dash that misses the ball carries
#   them far, often off the arena, and a hit is survivable.
# - Splitting balls are light: every piece keeps the record's mass.
# - Rewards grow steeply with the kinds of later stages, because upgrade
#   prices grow by a share of themselves while the enemy strength grows by a
#   fixed step a stage: the late stages must pay for ever dearer upgrades.
#   The kinds of stages 36 on pay most: past stage 60 the game replays
#   stages 41-60 with the enemies still growing stronger, and those same
#   balls must then buy the resistance that keeps up with them (measured to
#   stage 100).

BALL_COLUMNS = ("id", "tex", "ai", "scale", "speed", "mass", "linearDrag", "angularDrag",
                "friction", "bounciness", "reward")

BALLS = [
    # id           tex            ai scale  speed        mass linD angD fric bounce reward
    ("FriendXS",   "ballpanda",    1, 0.25, (0.8, 1.0),  0.2, 1.6, 1.0, 0.4, 0.25, 4),
    ("FriendS",    "ballpanda",    1, 0.35, (0.8, 1.1),  0.3, 1.5, 1.0, 0.4, 0.25, 7),
    ("FriendM",    "ballpanda",    1, 0.5,  (0.9, 1.2),  0.55, 1.4, 1.0, 0.4, 0.25, 25),
    ("FriendL",    "ballpanda",    1, 0.7,  (1.0, 1.3),  0.9, 1.3, 1.0, 0.4, 0.2, 200),
    ("CenterS",    "ballelephant", 2, 0.4,  (0.8, 1.0),  0.4, 1.8, 1.2, 0.5, 0.1, 6),
    ("CenterM",    "ballelephant", 2, 0.6,  (0.9, 1.1),  0.8, 1.8, 1.2, 0.5, 0.1, 40),
    ("CenterL",    "ballelephant", 2, 0.85, (1.0, 1.2),  1.4, 2.0, 1.5, 0.5, 0.05, 1500),
    ("CarefulS",   "balllion",     3, 0.35, (0.6, 0.8),  0.35, 1.5, 1.0, 0.45, 0.2, 14),
    ("CarefulM",   "balllion",     3, 0.55, (0.7, 0.9),  0.7, 1.4, 1.0, 0.45, 0.2, 65),
    ("MoodyM",     "ballbee",      4, 0.45, (1.0, 1.4),  0.45, 1.3, 0.8, 0.35, 0.35, 30),
    ("MoodyL",     "ballbee",      4, 0.7,  (1.1, 1.5),  0.85, 1.2, 0.8, 0.35, 0.35, 250),
    ("ShyS",       "ballhedgehog", 5, 0.3,  (0.6, 0.8),  0.3, 1.4, 1.0, 0.4, 0.3, 15),
    ("ShyM",       "ballhedgehog", 5, 0.5,  (0.7, 0.9),  0.6, 1.3, 1.0, 0.4, 0.3, 60),
    ("ChargerM",   "balllion",     6, 0.5,  (0.9, 1.1),  0.35, 1.1, 1.0, 0.4, 0.2, 65),
    ("ChargerL",   "balllion",     6, 0.75, (1.0, 1.2),  0.4, 1.2, 1.0, 0.4, 0.2, 600),
    ("JumperM",    "ballelephant", 7, 0.55, (0.9, 1.1),  0.7, 1.6, 1.0, 0.5, 0.15, 480),
    ("JumperL",    "ballelephant", 7, 0.8,  (1.0, 1.2),  1.1, 1.6, 1.0, 0.5, 0.15, 1450),
    ("BossElephant", "ballelephant", 7, 1.0, (1.0, 1.2), 1.3, 1.8, 1.2, 0.5, 0.1, 3000),
    # Splitting balls break into two pieces three times over (up to eight
    # pieces of the same type), each piece paying the reward: keep it small.
    ("SplitterM",  "ballbee",      1, 0.8,  (0.8, 1.0),  0.3, 1.4, 0.8, 0.35, 0.4, 6),
    ("SplitterL",  "ballbee",      3, 1.0,  (0.8, 1.0),  0.4, 1.3, 0.8, 0.35, 0.4, 66),
    # Rivals wear player-ball looks ("Player/BallPlayer" + tex).
    ("RivalMetal", "Metal01",      3, 0.45, (0.8, 1.0),  0.5, 2.0, 1.0, 0.4, 0.25, 60),
    ("RivalFire",  "Fire01",       6, 0.45, (1.1, 1.3),  0.35, 1.3, 1.0, 0.4, 0.25, 660),
    ("RivalGold",  "Gold01",       5, 0.45, (0.8, 1.0),  0.5, 2.0, 1.0, 0.4, 0.25, 1550),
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
# coin bonus stage. The curve was tuned with the balance simulator
# (tools/balance/simulate.py, figures in docs/balance.md): a clear takes about
# 20 to 60 seconds, growing slowly, and the enemies' strength (which grows
# with the stage number) is met by the upgrades the coins of the stages buy.
#
# Every kind of ball is introduced alone: on its first stage one of it comes
# in the last wave among balls the player already knows; for the next two
# normal stages at most one a wave; only then does it come in numbers.

# (ball id, first stage number, last stage number or None, weight)
POOL = [
    ("FriendXS", 1, 14, 3),
    ("CenterS", 1, 19, 2),
    ("FriendS", 2, 29, 3),
    ("CarefulS", 6, 29, 2),
    ("ShyS", 7, 24, 2),
    ("FriendM", 8, 50, 3),
    ("MoodyM", 11, 50, 2),
    ("CenterM", 12, 44, 2),
    ("SplitterM", 13, 44, 1),
    ("CarefulM", 16, None, 2),
    ("ShyM", 17, None, 1),
    ("RivalMetal", 18, None, 1),
    ("ChargerM", 21, None, 2),
    ("FriendL", 23, None, 2),
    ("MoodyL", 26, None, 2),
    ("JumperM", 31, None, 2),
    ("SplitterL", 33, None, 1),
    ("ChargerL", 36, None, 1),
    ("RivalFire", 38, None, 1),
    ("JumperL", 41, None, 1),
    ("RivalGold", 43, None, 1),
    ("CenterL", 46, None, 1),
]

# Most of one kind in a wave once it is established: splitters burst into
# up to eight pieces and chargers dash across the arena, so a wave full of
# them is a wall rather than a fight.
WAVE_CAP = {"SplitterM": 1, "SplitterL": 1, "ChargerM": 1, "ChargerL": 1, "JumperM": 1, "JumperL": 1, "CenterL": 1,
            "RivalFire": 1, "RivalGold": 1}
# Groups of kinds of which a stage holds at most one between them.
STAGE_CAP = ({"SplitterM", "SplitterL"}, {"ChargerL", "RivalFire"})
# Chargers dash across the arena: one a stage at first, two once the player
# has met them often.
CHARGERS = {"ChargerM", "ChargerL", "RivalFire"}
# Kinds of which a wave holds only one between them.
ONE_OF = ({"SplitterM", "SplitterL"}, {"ChargerL", "JumperL", "CenterL"})

# The stage before each second bonus stage of a theme ends with a big ball.
BOSSES = {9: "FriendL", 19: "CenterM", 29: "MoodyL", 39: "CenterL", 49: "MoodyL", 59: "BossElephant"}


def is_bonus_number(n):
    return n % 5 == 0


def first_stage(ball_id):
    return next(first for b, first, _, _ in POOL if b == ball_id)


def normal_stages_since(n, first):
    """How many normal stages since a kind's first one (0 on that stage)."""
    return sum(1 for m in range(first, n) if not is_bonus_number(m))


# Kinds that make a fight long and rough; a stage that brings in a new kind
# leaves them out, so the new one is met without them.
ROUGH = {"SplitterM", "SplitterL", "ChargerM", "ChargerL", "RivalFire", "JumperM", "JumperL"}


def rough_budget(n):
    """How many rough balls a stage may hold."""
    return 1 if n < 31 else (2 if n < 46 else 3)


def pool_for(n):
    """The kinds a wave of stage n draws from: established kinds only (a kind
    on its first stage is placed by hand)."""
    items = []
    for ball_id, first, last, weight in POOL:
        if n <= first or (last is not None and n > last):
            continue
        if (newest_for(n) or n in BOSSES) and ball_id in ROUGH:
            continue
        items.append((ball_id, weight))
    return items


def newest_for(n):
    """The kind whose first stage is n, if any."""
    for ball_id, first, _, _ in POOL:
        if first == n:
            return ball_id
    return None


def wave_sizes(n):
    """Balls in each wave of normal stage n: the fights grow slowly in length
    while the kinds in them grow harder."""
    if n <= 1:
        return [2, 2]
    if n <= 4:
        return [2, 3]
    if n <= 14:
        return [2, 2, 2]
    if n <= 29:
        return [2, 3, 3]
    if n <= 39:
        return [3, 3, 3]
    return [3, 3, 3, 3]


def enemy_speed(n):
    if n <= 4:
        return 0.8
    if n <= 9:
        return 0.85
    return round(min(1.0, 0.9 + 0.0025 * (n - 10)), 4)


def entry(ball_id, radius=None, angle=None, time=None):
    e = {"id": ball_id}
    if radius is not None:
        e["radius"] = radius
    if angle is not None:
        e["angle"] = angle
    if time is not None:
        e["time"] = time
    return e


def draw_wave(n, count, seq, earlier=()):
    """count balls from the pool of stage n, within the caps of a wave and of
    kinds still being learned (at most one a wave); earlier: the balls of the
    stage's earlier waves."""
    ids = []
    for _ in range(count * 6):
        if len(ids) == count:
            break
        ball_id = seq.weighted(pool_for(n))
        cap = WAVE_CAP.get(ball_id, count)
        if normal_stages_since(n, first_stage(ball_id)) <= 2:
            cap = 1
        stage_so_far = list(earlier) + ids
        if ids.count(ball_id) >= cap:
            continue
        if any(ball_id in group and any(b in group for b in stage_so_far) for group in STAGE_CAP):
            continue
        if ball_id in CHARGERS and sum(b in CHARGERS for b in stage_so_far) >= (1 if n < 40 else 2):
            continue
        # At most one rough ball a wave, and a few a stage.
        if ball_id in ROUGH and (any(b in ROUGH for b in ids) or
                                 sum(b in ROUGH for b in stage_so_far) >= rough_budget(n)):
            continue
        if any(ball_id in group and any(other in group for other in ids) for group in ONE_OF):
            continue
        ids.append(ball_id)
    while len(ids) < count:
        ids.append("FriendM" if n >= 8 else "FriendS")
    return ids


def wave_fits(n, ids):
    """Whether one wave keeps the caps of a wave: kinds per wave, one rough
    ball, one of each ONE_OF group, one of a kind still being learned."""
    for ball_id in set(ids):
        cap = WAVE_CAP.get(ball_id, len(ids))
        if normal_stages_since(n, first_stage(ball_id)) <= 2:
            cap = 1
        if ids.count(ball_id) > cap:
            return False
    if sum(b in ROUGH for b in ids) > 1:
        return False
    return all(sum(b in group for b in ids) <= 1 for group in ONE_OF)


def calm_opening(n, kinds):
    """A stage opens without a rough ball: one drawn into the first wave
    trades places with a plain ball of a later wave that has none (the
    latest such wave), or, with no room for it, makes way for a plain ball."""
    newest = newest_for(n)
    for i, ball_id in enumerate(kinds[0]):
        if ball_id not in ROUGH:
            continue
        placed = False
        for w in range(len(kinds) - 1, 0, -1):
            for j, other in enumerate(kinds[w]):
                if other in ROUGH or (other == newest and w == len(kinds) - 1):
                    continue
                first, later = list(kinds[0]), list(kinds[w])
                first[i], later[j] = other, ball_id
                if wave_fits(n, first) and wave_fits(n, later):
                    kinds[0], kinds[w] = first, later
                    placed = True
                    break
            if placed:
                break
        if not placed:
            kinds[0][i] = "FriendL" if n >= first_stage("FriendL") + 3 else "FriendM"


def normal_stage(n, seq):
    sizes = wave_sizes(n)
    count_waves = len(sizes)
    newest = newest_for(n)
    kinds = []
    for w, count in enumerate(sizes):
        if w == count_waves - 1 and n in BOSSES:
            count -= 1  # the big ball takes a place in the last wave
        if n == 1:
            ids = ["CenterS", "FriendXS"] if w == 0 else ["FriendXS", "FriendXS", "FriendXS"]
        else:
            ids = draw_wave(n, count, seq, [b for wave in kinds for b in wave])
        if w == count_waves - 1 and newest and n > 1:
            ids[-1] = newest  # a new kind comes alone, last, among known ones
        kinds.append(ids)
    # A stage opens with balls the player can take on at once.
    calm_opening(n, kinds)
    waves = []
    for w, ids in enumerate(kinds):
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

    files = {name: render(document).encode("utf-8") for name, document in documents().items()}
    return write_or_check(os.path.normpath(args.out), files, args.check, "gen_data.py")


if __name__ == "__main__":
    sys.exit(main())
