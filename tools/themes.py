"""The arena themes, defined once for the generators that need them.

tools/gen_data.py writes each theme's record in resources/Data/themes.json (its
unlock, its stages, its balls' tier and its lighting); tools/gen_prefabs.py
writes its arena, fog panel and light templates under resources/Prefabs/Stage/
and its animal balls under resources/Prefabs/Character/. The sprite generator
reads both outputs, not this module.
"""
from collections import namedtuple

# The animal balls every theme with a balls tier has: (data key, template word, face painted on it).
ANIMALS = [("ballpanda", "Panda", "panda"), ("balllion", "Lion", "lion"), ("ballhedgehog", "Hedgehog", "hedgehog"),
           ("ballbee", "Bee", "bee"), ("ballelephant", "Elephant", "elephant")]

# The login-bonus day that grants the Candy theme.
CANDY_LOGIN_DAY = 5

Theme = namedtuple("Theme", [
    "id",
    # unlock type and amount; first and last stage on the stage path (-1: none);
    # balls tier (None: the theme has no balls of its own)
    "unlock", "amount", "from_stage", "to_stage", "tier",
    # lighting: intensity, then fog, sky, equator and ground colours
    "intensity", "fog", "sky", "equator", "ground",
    # the arena: floor colour, floor ring colour, rock colour, fog panel colour, light colour
    "floor", "rings", "rock", "fog_panel", "light",
    # a bonus stage's theme (coins on the floor, no animal balls)
    "bonus",
])

THEMES = [
    Theme("Flat01", "install", 0, 0, 9, 1, 1.0, "#9FD3F2", "#CFEFFF", "#A7C8E0", "#6F8FA8",
          [0.3, 0.58, 0.32], [0.46, 0.74, 0.44], [0.45, 0.35, 0.25], [0.62, 0.83, 0.95], [1.0, 0.97, 0.9], False),
    Theme("Desert01", "stageClear", 10, 10, 19, 2, 1.1, "#F2C98A", "#FFE2B0", "#D9A66B", "#8A5A33",
          [0.78, 0.6, 0.36], [0.9, 0.74, 0.5], [0.7, 0.5, 0.3], [0.95, 0.82, 0.6], [1.0, 0.92, 0.75], False),
    Theme("Snow01", "stageClear", 20, 20, 29, 3, 0.9, "#DCEBF5", "#F4FAFF", "#BCD3E6", "#7D97AD",
          [0.62, 0.72, 0.86], [0.8, 0.87, 0.96], [0.5, 0.58, 0.7], [0.85, 0.92, 1.0], [0.9, 0.95, 1.0], False),
    Theme("Lava01", "stageClear", 30, 30, -1, 4, 1.2, "#5A1A12", "#FF7A3D", "#A8321C", "#2B0B07",
          [1.0, 0.45, 0.08], [0.3, 0.2, 0.2], [0.2, 0.15, 0.15], [0.7, 0.22, 0.12], [1.0, 0.7, 0.5], False),
    # Granted by the login bonus of day 3. A theme of this kind is selectable
    # once the login bonus count (the number of the NEXT bonus day) reaches
    # its amount, and taking day 3 moves the count to 4: amount 4 opens it
    # exactly when it is granted, never a day early. It has no place on the
    # stage path (-1, -1; the clear screen shows "-" for an open range).
    Theme("Candy01", "loginBonus", CANDY_LOGIN_DAY + 1, -1, -1, 2, 1.0, "#F7B8D8", "#FFE0F0", "#E59CC4", "#9B5C8F",
          [0.88, 0.5, 0.7], [0.96, 0.7, 0.84], [0.6, 0.35, 0.6], [1.0, 0.78, 0.9], [1.0, 0.9, 0.95], False),
    Theme("Bonus", "install", 0, -1, -1, None, 1.1, "#2A1E5C", "#FFD86B", "#B58BFF", "#3B2A7A",
          [1.0, 0.8, 0.3], [0.42, 0.3, 0.78], [0.5, 0.4, 0.2], [0.42, 0.3, 0.75], [1.0, 0.95, 0.8], True),
    Theme("SpecialBonus", "install", 0, -1, -1, None, 1.2, "#0E0B2E", "#FFE58A", "#7FE3FF", "#2C1B5E",
          [0.55, 0.95, 1.0], [0.16, 0.3, 0.62], [0.35, 0.25, 0.5], [0.35, 0.22, 0.65], [0.95, 0.9, 1.0], True),
]
