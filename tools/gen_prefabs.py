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

from themes import ANIMALS as THEME_ANIMALS, THEMES as ALL_THEMES  # the themes, defined once for every generator

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Prefabs")

# theme id: (floor colour, floor ring colour, rock colour, fog panel colour, light colour), from tools/themes.py
THEMES = {t.id: (t.floor, t.rings, t.rock, t.fog_panel, t.light) for t in ALL_THEMES if not t.bonus}
BONUS_THEMES = {t.id: (t.floor, t.rings, t.rock, t.fog_panel, t.light) for t in ALL_THEMES if t.bonus}
# animal: (template word, face)
ANIMALS = {key: (word, face) for key, word, face in THEME_ANIMALS}
# Each theme's animals: (body colour, marking colour). The marking colour is the
# panda's ears and eye patches, the lion's mane, the hedgehog's spines, the
# bee's bands and the elephant's inner ears.
ANIMAL_COLOURS = {
    "Flat01": {"ballpanda": ([0.97, 0.97, 0.97], [0.1, 0.1, 0.12]), "balllion": ([0.98, 0.66, 0.2], [0.7, 0.32, 0.08]),
               "ballhedgehog": ([0.93, 0.78, 0.6], [0.36, 0.24, 0.16]), "ballbee": ([1.0, 0.84, 0.1], [0.1, 0.1, 0.1]),
               "ballelephant": ([0.62, 0.68, 0.82], [0.95, 0.66, 0.72])},
    "Desert01": {"ballpanda": ([0.98, 0.92, 0.8], [0.45, 0.27, 0.14]), "balllion": ([0.92, 0.7, 0.38], [0.55, 0.3, 0.12]),
                 "ballhedgehog": ([0.95, 0.84, 0.66], [0.55, 0.34, 0.17]), "ballbee": ([1.0, 0.72, 0.15], [0.25, 0.14, 0.08]),
                 "ballelephant": ([0.78, 0.66, 0.55], [0.95, 0.6, 0.5])},
    "Snow01": {"ballpanda": ([0.98, 0.99, 1.0], [0.18, 0.26, 0.45]), "balllion": ([0.96, 0.92, 0.86], [0.7, 0.74, 0.84]),
               "ballhedgehog": ([0.9, 0.86, 0.82], [0.45, 0.56, 0.72]), "ballbee": ([1.0, 0.92, 0.45], [0.15, 0.2, 0.4]),
               "ballelephant": ([0.8, 0.87, 0.97], [0.98, 0.72, 0.8])},
    "Lava01": {"ballpanda": ([0.64, 0.54, 0.52], [0.95, 0.42, 0.1]), "balllion": ([0.95, 0.42, 0.16], [0.42, 0.1, 0.06]),
               "ballhedgehog": ([0.78, 0.6, 0.5], [0.95, 0.4, 0.06]), "ballbee": ([1.0, 0.62, 0.16], [0.16, 0.08, 0.06]),
               "ballelephant": ([0.68, 0.58, 0.6], [1.0, 0.5, 0.22])},
    "Candy01": {"ballpanda": ([1.0, 0.92, 0.96], [0.86, 0.34, 0.6]), "balllion": ([1.0, 0.74, 0.55], [0.95, 0.45, 0.66]),
                "ballhedgehog": ([1.0, 0.86, 0.76], [0.58, 0.4, 0.86]), "ballbee": ([1.0, 0.9, 0.5], [0.55, 0.3, 0.72]),
                "ballelephant": ([0.7, 0.85, 1.0], [1.0, 0.6, 0.8])},
}
# player looks: (material)
PLAYER_LOOKS = {
    "Metal01": {"shader": "lit", "color": [0.86, 0.88, 0.93], "floats": {"_Metallic": 1.0, "_Glossiness": 1.0}},
    "Gold01": {"shader": "lit", "color": [1.0, 0.76, 0.28], "floats": {"_Metallic": 1.0, "_Glossiness": 1.0}},
    "Ice01": {"shader": "rim", "color": [0.66, 0.88, 1.0, 0.9], "pattern": "checker", "patternColor": [0.9, 0.98, 1.0, 0.6],
              "colors": {"_RimColor": [0.85, 0.97, 1.0]},
              "floats": {"_Glossiness": 1.0, "_Metallic": 0.35, "_RimPower": 2.5}},
    "Fire01": {"shader": "rim", "color": [0.9, 0.22, 0.04], "pattern": "spots", "patternColor": [1.0, 0.75, 0.15],
               "colors": {"_RimColor": [1.0, 0.8, 0.2]}, "floats": {"_RimPower": 1.0, "_Emission": 0.3}},
    "Plasma01": {"shader": "rim", "color": [0.35, 0.1, 0.8], "pattern": "rings", "patternColor": [0.45, 0.95, 1.0, 0.7],
                 "colors": {"_RimColor": [0.4, 0.9, 1.0]}, "floats": {"_RimPower": 1.0, "_Emission": 0.35}},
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
                mesh("cylinder", {"shader": "lit", "color": colour, "pattern": "rings", "patternColor": [c * 0.8 for c in colour],
                                  "floats": {"_Metallic": 0.5, "_Glossiness": 0.9, "_Emission": 0.3, "_PatternScale": 0.4}},
                     scale=[0.7, 0.7, 0.1], rotation=[90, 0, 0]),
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
        # The floor comes first: its width is the arena's (the stage controller measures it).
        mesh("disc", {"shader": "lit", "color": floor, "pattern": "rings", "patternColor": pattern,
                      "floats": {"_Glossiness": 0.15}}, scale=[8, 8, 1], name="Floor"),
        # Its top is under the floor: "_OpenTop" leaves the cap out.
        mesh("cylinder", {"shader": "lit", "color": [c * 0.7 for c in floor], "floats": {"_OpenTop": 1}}, scale=[8, 8, 0.6],
             position=[0, 0, 0.31], name="Edge"),
    ]
    if coins:
        children += coins
    return {"name": name, "children": children}


def stage_group(name, rock, floor, before_bonus=False):
    # The rock the arena floats on: a column narrowing downwards, darker with
    # depth (the depth fog takes its foot), with a few loose rocks beside it.
    segments = [("Rock", 7.4, 0.6, 2.2, 1.0), ("RockMid", 5.8, 2.2, 4.2, 0.85), ("RockLow", 4.0, 4.2, 6.6, 0.7),
                ("RockTip", 2.0, 6.6, 9.4, 0.55)]
    children = [mesh("cylinder", {"shader": "lit", "color": [c * k for c in rock], "pattern": "stripes",
                                  "patternColor": [c * k * 0.8 for c in rock] + [0.5], "floats": {"_Glossiness": 0.1, "_OpenTop": 1}},
                     scale=[w, w, bottom - top], position=[0, 0, round((top + bottom) / 2, 3)], name=n)
                for n, w, top, bottom, k in segments]
    for i, (x, y, z, size) in enumerate(((4.6, 2.4, 3.4, 0.9), (-4.9, -1.2, 4.8, 0.7), (-2.6, 4.2, 6.5, 0.55))):
        children.append(mesh("sphere", {"shader": "lit", "color": [c * 0.8 for c in rock], "floats": {"_Glossiness": 0.1}},
                             scale=[size, size, size * 0.8], position=[x, y, z], name=f"LooseRock{i + 1}"))
    if before_bonus:
        # A golden band round the top of the column: the next stage is a bonus stage.
        children.append(mesh("cylinder", {"shader": "unlit", "color": [1.0, 0.82, 0.25], "floats": {"_Emission": 0.2, "_OpenTop": 1}},
                             scale=[7.7, 7.7, 0.45], position=[0, 0, 1.0], name="BonusAhead"))
    return {"name": name, "children": children}


def fog(name, colour):
    # A layer of mist half way down the columns (the renderer keeps it under
    # the camera). Its colour's alpha is the fade the game blends between
    # themes; "_Density" is how thick the mist is when fully shown.
    return {
        "name": name,
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "quad", "material": {
            "shader": "fog", "color": colour + [1.0], "floats": {"_Density": 0.14}}, "sortingOrder": 100}}],
        "transform": {"position": [0, 0, 5.5], "scale": [4000, 4000, 1]},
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
        # Every player ball carries the halo (a bright ring round its edge):
        # the one ball on the arena that is the player's.
        material = dict(material, floats=dict(material.get("floats", {}), _Halo=1.0))
        files[f"Character/Player/BallPlayer{look}"] = ball(f"BallPlayer{look}", material, extra)
    for theme in THEMES:
        for animal, (word, face) in ANIMALS.items():
            colour, marking = ANIMAL_COLOURS[theme][animal]
            material = {"shader": "lit", "color": colour, "patternColor": marking, "face": face,
                        "floats": {"_Glossiness": 0.45}}
            name = f"Ball{word}{theme}"
            files[f"Character/{theme}/{name}"] = ball(name, material)
    # --- stages
    for theme, (floor, pattern, rock, fog_colour, light_colour) in THEMES.items():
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
    # --- effects (sized for the game camera: about 38 pixels a unit on a 540-wide screen)
    white = [1.0, 0.95, 0.8, 1.0]
    gold = [1.0, 0.8, 0.2, 1.0]
    spark = burst(16, white, [2.5, 5], [0.15, 0.35], [0.24, 0.42], {"endSizeMultiplier": 0.3})
    spark["material"] = {"shader": "additive", "color": white}
    files["Effect/EffectContactExplode"] = {"name": "EffectContactExplode", "components": [
        {"type": "ParticleSystem", "fields": spark}, {"type": "EffectDestroyController"}]}
    for size, count, scale in (("S", 14, 0.7), ("M", 22, 0.85), ("L", 32, 1.0)):
        coins = burst(count, gold, [2.5, 6], [0.45, 0.9], [0.2, 0.36], {"gravity": [0, 0, 6]})
        coins["material"] = {"shader": "particle", "color": gold, "pattern": "square"}
        files[f"Effect/EffectGold{size}"] = {
            "name": f"EffectGold{size}",
            "transform": {"scale": scale},
            "components": [{"type": "EffectCoinDestroyController", "fields": {"watched": "GoldExplode"}}],
            "children": [particles("GoldExplode", coins)],
        }
    # The "+N" over a knocked-out ball or a bonus coin: its own screen canvas
    # (under the game's windows), the root placed at a screen point by the
    # game, the text rising and fading as the coins fly.
    rise = {"type": "Animator", "fields": {"defaultState": "Rise", "states": [
        {"name": "Rise", "duration": 1.0, "loop": False, "tracks": [
            {"property": "positionY", "keys": [[0, 0], [1.0, 60]]},
            {"property": "scale", "keys": [[0, 0.6], [0.15, 1.15], [0.3, 1.0]]},
            {"property": "alpha", "keys": [[0, 1], [0.6, 1], [1.0, 0]]}]}]}}
    files["Effect/EffectGoldNumber"] = {
        "name": "EffectGoldNumber",
        "components": [
            {"type": "RectTransform", "fields": {}},
            {"type": "Canvas", "fields": {"referenceResolution": [540, 960], "matchWidthOrHeight": 0,
                                          "sortingOrder": -10}}],
        "children": [{"name": "Root", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
                                                 "anchoredPosition": [0, 0], "sizeDelta": [160, 56]}}],
            "children": [{"name": "TextGoldNumber", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                     "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}},
                {"type": "Text", "fields": {"text": "", "fontSize": 38, "alignment": "MiddleCenter", "wrap": False,
                                            "color": [1, 224 / 255, 40 / 255, 1],
                                            "outlineColor": [0.137, 0.188, 0.290, 1], "outlineWidth": 2.5,
                                            "shadowColor": [0, 0, 0, 0.35], "shadowOffset": [0, -3]}},
                {"type": "FloatingLabel", "fields": {"text": "+0", "width": 160}},
                rise]}]}],
    }
    files["Effect/EffectTrail"] = {
        "name": "EffectTrail",
        "children": [{"name": "Trail", "components": [
            {"type": "TrailRenderer", "fields": {"time": 0.35, "startWidth": 0.6, "endWidth": 0.0,
                                                 "startColor": [1, 1, 1, 0.55], "endColor": [0.8, 0.9, 1, 0],
                                                 "material": {"shader": "additive", "color": [1, 1, 1, 0.55]}}},
            {"type": "TrailScaleFix"}]}],
    }
    files["Effect/EffectCharge"] = {"name": "EffectCharge", "children": [particles("Charging", {
        "duration": 2.5, "looping": False, "playOnAwake": False, "rateOverTime": 50, "startLifetime": [0.2, 0.4],
        "startSpeed": [1.5, 3], "startSize": [0.14, 0.26], "startColor": [1.0, 0.4, 0.1, 1], "endColor": [1.0, 0.9, 0.2, 0],
        "direction": [-1, 0, 0], "coneAngle": 25, "material": {"shader": "additive", "color": [1.0, 0.5, 0.1, 1]}})]}
    smoke = [0.78, 0.72, 0.64, 0.9]  # dust: darker than the floors, so it shows on the light ones
    for name in ("EffectJump", "EffectLanding"):
        files[f"Effect/{name}"] = {"name": name, "children": [particles("BlastSmoke", burst(
            18 if name == "EffectJump" else 26, smoke, [1.2, 3], [0.3, 0.6], [0.3, 0.55], {"playOnAwake": False,
                                                                                         "endSizeMultiplier": 2.0}))]}
    files["Effect/EffectUpgrade"] = particles("EffectUpgrade", burst(36, [0.45, 1.0, 0.55, 1], [2, 4], [0.5, 0.9],
                                                                     [0.16, 0.3],
                                                                     {"playOnAwake": False, "direction": [0, 0, -1],
                                                                      "coneAngle": 25, "endSizeMultiplier": 0.4,
                                                                      "material": {"shader": "additive",
                                                                                   "color": [0.45, 1.0, 0.55, 1]}}))
    files["Effect/EffectUnlockBallSkin"] = particles("EffectUnlockBallSkin", burst(28, gold, [1.5, 3], [0.4, 0.8],
                                                                                   [0.14, 0.26],
                                                                                   {"material": {"shader": "additive",
                                                                                                 "color": gold}}))
    for look, name in EFFECT_LOOKS.items():
        colour = [1.0, 0.45, 0.1, 1] if look == "Fire01" else [0.4, 0.8, 1.0, 1]
        files[f"Effect/{name}"] = particles(name, {
            "duration": 1.0, "looping": True, "playOnAwake": True, "rateOverTime": 50, "startLifetime": [0.25, 0.5],
            "startSpeed": [0.4, 1.0], "startSize": [0.25, 0.45], "startColor": colour, "endColor": colour[:3] + [0],
            "shapeRadius": 0.3, "direction": [0, 0, -1], "coneAngle": 30, "endSizeMultiplier": 0.3,
            "material": {"shader": "additive", "color": colour}})
    return files


def main():
    check = "--check" in sys.argv
    differ = []
    for key, tree in sorted(build().items()):
        path = os.path.join(ROOT, key + ".json")
        marked = {"_comment": "Written by tools/gen_prefabs.py (edit the generator, not this file)."}
        marked.update(tree)
        text = json.dumps(marked, indent=2) + "\n"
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
