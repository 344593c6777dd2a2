#!/usr/bin/env python3
"""Writes the arena's object templates under resources/Prefabs/{Character,Stage,Effect}.

Ball looks, stage arenas with their backgrounds, fog panels and lights per theme,
the bonus stages with their coins, and the particle effects. The built-in meshes
are one unit across; a ball's collider radius is 0.75 local units, so its sphere
is drawn 1.5 across. Stage floors are discs 8 units across (before the stage
type's scale), so the arena's radius is 4 x the stage type's size.

    python3 tools/gen_prefabs.py           # write the files
    python3 tools/gen_prefabs.py --check   # exit 1 when a committed file differs
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Prefabs")

THEMES = {
    # theme id: (floor colour, floor pattern colour, rock colour, fog colour, light colour, ball pattern tint)
    "Flat01": ([0.45, 0.75, 0.45], [0.38, 0.66, 0.38], [0.45, 0.35, 0.25], [0.62, 0.83, 0.95, 0.35], [1.0, 0.97, 0.9], None),
    "Desert01": ([0.9, 0.78, 0.5], [0.82, 0.68, 0.42], [0.7, 0.5, 0.3], [0.95, 0.82, 0.6, 0.35], [1.0, 0.92, 0.75], [0.55, 0.35, 0.15]),
    "Snow01": ([0.92, 0.96, 1.0], [0.8, 0.88, 0.96], [0.55, 0.6, 0.7], [0.85, 0.92, 1.0, 0.4], [0.9, 0.95, 1.0], [0.3, 0.5, 0.8]),
    "Lava01": ([0.3, 0.22, 0.22], [0.85, 0.3, 0.05], [0.2, 0.15, 0.15], [0.5, 0.15, 0.1, 0.35], [1.0, 0.7, 0.5], [0.8, 0.15, 0.05]),
    "Candy01": ([1.0, 0.75, 0.85], [0.95, 0.6, 0.75], [0.6, 0.35, 0.6], [1.0, 0.85, 0.92, 0.35], [1.0, 0.9, 0.95], [0.9, 0.3, 0.6]),
}
BONUS_THEMES = {
    "Bonus": ([0.95, 0.8, 0.3], [0.85, 0.65, 0.15], [0.5, 0.4, 0.2], [0.3, 0.25, 0.5, 0.3], [1.0, 0.95, 0.8]),
    "SpecialBonus": ([0.7, 0.5, 0.95], [0.55, 0.35, 0.85], [0.35, 0.25, 0.5], [0.25, 0.15, 0.45, 0.3], [0.95, 0.9, 1.0]),
}
# animal: (template word, colour, pattern, pattern colour)
ANIMALS = {
    "ballpanda": ("Panda", [0.96, 0.96, 0.96], "spots", [0.08, 0.08, 0.08]),
    "balllion": ("Lion", [0.95, 0.62, 0.18], "stripes", [0.55, 0.3, 0.08]),
    "ballhedgehog": ("Hedgehog", [0.55, 0.42, 0.32], "checker", [0.3, 0.2, 0.12]),
    "ballbee": ("Bee", [1.0, 0.85, 0.1], "stripes", [0.1, 0.1, 0.1]),
    "ballelephant": ("Elephant", [0.62, 0.66, 0.76], "", [0.0, 0.0, 0.0]),
}
# player looks: (material)
PLAYER_LOOKS = {
    "Metal01": {"shader": "lit", "color": [0.62, 0.64, 0.68], "floats": {"_Metallic": 0.9, "_Glossiness": 0.8}},
    "Gold01": {"shader": "lit", "color": [1.0, 0.8, 0.25], "floats": {"_Metallic": 1.0, "_Glossiness": 0.9}},
    "Ice01": {"shader": "lit", "color": [0.7, 0.9, 1.0, 0.9], "pattern": "checker", "patternColor": [0.85, 0.97, 1.0],
              "floats": {"_Glossiness": 0.95}},
    "Fire01": {"shader": "rim", "color": [0.9, 0.25, 0.05], "colors": {"_RimColor": [1.0, 0.8, 0.2]},
               "floats": {"_RimPower": 1.0}},
    "Plasma01": {"shader": "rim", "color": [0.35, 0.1, 0.8], "colors": {"_RimColor": [0.4, 0.9, 1.0]},
                 "floats": {"_RimPower": 1.0}},
}
EFFECT_LOOKS = {"Fire01": "EffectBallFire01", "Plasma01": "EffectBallPlasma01"}
STAGE_SIZES = ["S", "M", "L", "XL"]


def mesh(kind, material, scale=None, position=None, name="Visual", rotation=None, **extra):
    node = {"name": name, "components": [{"type": "MeshRenderer", "fields": dict({"mesh": kind, "material": material}, **extra)}]}
    t = {}
    if position is not None:
        t["position"] = position
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        node["transform"] = t
    return node


def ball(name, material, extra_children=()):
    return {
        "name": name,
        "components": [
            {"type": "Rigidbody2D", "fields": {"mass": 0.5, "linearDrag": 2.0, "angularDrag": 1.0}},
            {"type": "CircleCollider2D", "fields": {"radius": 0.75, "friction": 0.4, "bounciness": 0.25}},
            {"type": "PlayerController"},
        ],
        "children": [mesh("sphere", material, scale=1.5, castShadow=True)] + list(extra_children),
    }


def particles(name, fields, components=()):
    return {"name": name, "components": [{"type": "ParticleSystem", "fields": fields}] + list(components)}


def coin(tag, position, special=False):
    colour = [0.75, 0.55, 1.0] if special else [1.0, 0.82, 0.2]
    return {
        "name": "CoinHolder",
        "transform": {"position": position},
        "children": [{
            "name": "Coin",
            "tag": tag,
            "transform": {"position": [0, 0, -0.35]},
            "components": [
                {"type": "CircleCollider2D", "fields": {"radius": 0.3, "isTrigger": True}},
                {"type": "CoinCollitionController", "fields": {"effectGoldNumber": "Prefabs/Effect/EffectGoldNumber"}},
                # The collect motion (rise and shrink), switched on when the coin is collected.
                {"type": "CoinCollectAnimation", "enabled": False, "fields": {"rise": 0.6}},
            ],
            "children": [
                mesh("cylinder", {"shader": "lit", "color": colour, "floats": {"_Metallic": 0.8}},
                     scale=[0.5, 0.5, 0.08], rotation=[90, 0, 0]),
                mesh("disc", {"shader": "unlit", "color": [0, 0, 0, 0.35]}, scale=0.45, position=[0, 0, 0.33],
                     name="FakeShadow"),
            ],
        }],
    }


def ring_positions(count, radius):
    import math
    out = []
    for i in range(count):
        a = 2 * math.pi * i / count
        out.append([round(math.cos(a) * radius, 4), round(math.sin(a) * radius, 4), 0])
    return out


def stage_main(name, floor, pattern, coins=None):
    children = [
        mesh("disc", {"shader": "lit", "color": floor, "pattern": "rings", "patternColor": pattern}, scale=[8, 8, 1],
             name="Floor"),
        mesh("cylinder", {"shader": "lit", "color": [c * 0.7 for c in floor]}, scale=[8, 8, 0.6],
             position=[0, 0, 0.31], name="Edge"),
    ]
    if coins:
        children += coins
    return {"name": name, "children": children}


def stage_group(name, rock, floor, before_bonus=False):
    children = [
        mesh("cylinder", {"shader": "lit", "color": rock}, scale=[6.5, 6.5, 3], position=[0, 0, 2.0], name="Rock"),
        mesh("cylinder", {"shader": "lit", "color": [c * 0.8 for c in rock]}, scale=[3.5, 3.5, 3], position=[0, 0, 4.5],
             name="RockLow"),
    ]
    if before_bonus:
        children.append(mesh("ring", {"shader": "unlit", "color": [1.0, 0.85, 0.2]}, scale=[9, 9, 1],
                             position=[0, 0, 0.05], name="BonusAhead"))
    return {"name": name, "children": children}


def fog(name, colour):
    return {
        "name": name,
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "quad", "material": {"shader": "fog", "color": colour},
                                                            "sortingOrder": 100}}],
        "transform": {"position": [0, 0, 30], "scale": [400, 400, 1]},
    }


def light(colour):
    return {"name": "DirectionalLight", "transform": {"rotation": [50, -30, 0]},
            "components": [{"type": "Light", "fields": {"color": colour, "intensity": 1.0}}]}


def burst(count, colour, speed, life, size, extra=None):
    f = {"duration": life[1], "looping": False, "playOnAwake": True, "burstCount": count,
         "startLifetime": life, "startSpeed": speed, "startSize": size, "startColor": colour,
         "endColor": colour[:3] + [0], "material": {"shader": "particle", "color": colour}}
    if extra:
        f.update(extra)
    return f


def build():
    files = {}
    # --- balls
    for look, material in PLAYER_LOOKS.items():
        extra = []
        if look in EFFECT_LOOKS:
            extra.append({"name": "BallEffect", "components": [{"type": "PlayerBallEffect", "fields": {"effectType": 1}}]})
        files[f"Character/Player/BallPlayer{look}"] = ball(f"BallPlayer{look}", material, extra)
    for theme, look in THEMES.items():
        tint = look[5]
        for animal, (word, colour, pattern, pattern_colour) in ANIMALS.items():
            material = {"shader": "lit", "color": colour}
            if pattern:
                material["pattern"] = pattern
                material["patternColor"] = tint if tint and animal != "ballpanda" else pattern_colour
            elif tint:
                material["pattern"] = "spots"
                material["patternColor"] = tint
            name = f"Ball{word}{theme}"
            files[f"Character/{theme}/{name}"] = ball(name, material)
    # --- stages
    for theme, (floor, pattern, rock, fog_colour, light_colour, _tint) in THEMES.items():
        files[f"Stage/{theme}/Stage{theme}Circle"] = stage_main(f"Stage{theme}Circle", floor, pattern)
        files[f"Stage/{theme}/Stage{theme}CircleGroup"] = stage_group(f"Stage{theme}CircleGroup", rock, floor)
        files[f"Stage/{theme}/Stage{theme}CircleGroupBeforeBonus"] = stage_group(
            f"Stage{theme}CircleGroupBeforeBonus", rock, floor, before_bonus=True)
        files[f"Stage/{theme}/FakeFog{theme}"] = fog(f"FakeFog{theme}", fog_colour)
        files[f"Stage/{theme}/DirectionalLight"] = light(light_colour)
    for theme, (floor, pattern, rock, fog_colour, light_colour) in BONUS_THEMES.items():
        special = theme == "SpecialBonus"
        tag = "SpecialCoin" if special else "Coin"
        for size in (["S"] if special else STAGE_SIZES):
            coins = [coin(tag, p, special) for p in ring_positions(8, 2.6) + ring_positions(4, 1.3)]
            files[f"Stage/{theme}/Stage{theme}Circle{size}"] = stage_main(f"Stage{theme}Circle{size}", floor, pattern, coins)
        files[f"Stage/{theme}/Stage{theme}CircleGroup"] = stage_group(f"Stage{theme}CircleGroup", rock, floor)
        files[f"Stage/{theme}/FakeFog{theme}"] = fog(f"FakeFog{theme}", fog_colour)
        files[f"Stage/{theme}/DirectionalLight"] = light(light_colour)
    # --- effects
    white = [1.0, 0.95, 0.8, 1.0]
    gold = [1.0, 0.8, 0.2, 1.0]
    files["Effect/EffectContactExplode"] = dict(
        particles("EffectContactExplode", burst(12, white, [2, 4], [0.15, 0.35], [0.05, 0.12])),
        components=[{"type": "ParticleSystem", "fields": burst(12, white, [2, 4], [0.15, 0.35], [0.05, 0.12])},
                    {"type": "EffectDestroyController"}])
    for size, count, scale in (("S", 10, 0.6), ("M", 18, 0.8), ("L", 28, 1.0)):
        files[f"Effect/EffectGold{size}"] = {
            "name": f"EffectGold{size}",
            "transform": {"scale": scale},
            "components": [{"type": "EffectCoinDestroyController", "fields": {"watched": "GoldExplode"}}],
            "children": [particles("GoldExplode", burst(count, gold, [2, 5], [0.4, 0.9], [0.08, 0.16],
                                                        {"gravity": [0, 0, 6]}))],
        }
    files["Effect/EffectGoldNumber"] = {
        "name": "EffectGoldNumber",
        "children": [{"name": "Root", "children": [
            {"name": "TextGoldNumber", "components": [{"type": "FloatingLabel", "fields": {"text": "+0", "width": 120}}]}]}],
    }
    files["Effect/EffectTrail"] = {
        "name": "EffectTrail",
        "children": [{"name": "Trail", "components": [
            {"type": "TrailRenderer", "fields": {"time": 0.3, "startWidth": 0.5, "endWidth": 0.0,
                                                 "startColor": [1, 1, 1, 0.5], "endColor": [1, 1, 1, 0],
                                                 "material": {"shader": "unlit", "color": [1, 1, 1, 0.5]}}},
            {"type": "TrailScaleFix"}]}],
    }
    files["Effect/EffectCharge"] = {"name": "EffectCharge", "children": [particles("Charging", {
        "duration": 2.5, "looping": False, "playOnAwake": False, "rateOverTime": 40, "startLifetime": [0.2, 0.4],
        "startSpeed": [1, 2], "startSize": [0.05, 0.1], "startColor": [1.0, 0.4, 0.1, 1], "endColor": [1.0, 0.9, 0.2, 0],
        "direction": [-1, 0, 0], "coneAngle": 25, "material": {"shader": "particle", "color": [1.0, 0.5, 0.1, 1]}})]}
    smoke = [0.85, 0.8, 0.72, 0.8]
    for name in ("EffectJump", "EffectLanding"):
        files[f"Effect/{name}"] = {"name": name, "children": [particles("BlastSmoke", burst(
            16 if name == "EffectJump" else 24, smoke, [1, 2.5], [0.3, 0.6], [0.15, 0.3], {"playOnAwake": False,
                                                                                         "endSizeMultiplier": 2.0}))]}
    files["Effect/EffectUpgrade"] = particles("EffectUpgrade", burst(30, [0.4, 1.0, 0.5, 1], [1.5, 3], [0.5, 0.9],
                                                                     [0.06, 0.12],
                                                                     {"playOnAwake": False, "direction": [0, 0, -1],
                                                                      "coneAngle": 20}))
    files["Effect/EffectUnlockBallSkin"] = particles("EffectUnlockBallSkin", burst(24, gold, [1, 2], [0.4, 0.8],
                                                                                   [0.06, 0.12]))
    for look, name in EFFECT_LOOKS.items():
        colour = [1.0, 0.45, 0.1, 1] if look == "Fire01" else [0.4, 0.8, 1.0, 1]
        files[f"Effect/{name}"] = particles(name, {
            "duration": 1.0, "looping": True, "playOnAwake": True, "rateOverTime": 45, "startLifetime": [0.25, 0.5],
            "startSpeed": [0.3, 0.8], "startSize": [0.15, 0.3], "startColor": colour, "endColor": colour[:3] + [0],
            "shapeRadius": 0.3, "direction": [0, 0, -1], "coneAngle": 30, "endSizeMultiplier": 0.3,
            "material": {"shader": "particle", "color": colour}})
    return files


def main():
    check = "--check" in sys.argv
    differ = []
    for key, tree in sorted(build().items()):
        path = os.path.join(ROOT, key + ".json")
        text = json.dumps(tree, indent=2) + "\n"
        if check:
            if not os.path.exists(path) or open(path).read() != text:
                differ.append(key)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    if check and differ:
        print("out of date: " + ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
