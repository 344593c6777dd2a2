#!/usr/bin/env python3
"""Writes the game's interface tree, resources/Prefabs/UI/GameUI.json, and the
small templates it uses (UIDivisionLine). The game scene holds one root
"CanvasUI" that instances "Prefabs/UI/GameUI".

Layout units are those of the 540 x 960 reference screen; the canvas scales
by width, so taller phones (1080 x 2400) get more room between the top bar
and the bottom panels, which are anchored to the screen edges.

Run: python3 tools/gen_ui_scene.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "Prefabs", "UI")

# Palette (0-1 RGBA)
INK = [0.137, 0.188, 0.290, 1]        # outlines and text on light panels (#23304A)
INK_SOFT = [0.137, 0.188, 0.290, 0.78]
INK_DEEP = [0.05, 0.06, 0.11, 1]       # outline of prices: gold and red both read on it
DARK = [0.08, 0.09, 0.16, 0.92]
DIM = [0.03, 0.04, 0.10, 0.62]
GREEN = [0.20, 0.72, 0.38, 1]
GREEN_BAR = [0.36, 0.82, 0.36, 1]
BLUE = [0.25, 0.64, 0.97, 1]
ORANGE = [1.0, 0.62, 0.18, 1]
PURPLE = [0.65, 0.42, 0.94, 1]
RED = [0.95, 0.33, 0.29, 1]
GREY = [0.66, 0.69, 0.74, 1]
GOLD = [1, 224 / 255, 40 / 255, 1]
WHITE = [1, 1, 1, 1]
HINT_BLUE = [0.86, 0.93, 1.0, 1]
CLEAR = [1, 1, 1, 0]

# Text looks: labels over the 3D scene get a dark outline and a soft shadow,
# labels on buttons a soft shadow, labels on light panels plain ink.
SCENE = {"outlineColor": INK, "outlineWidth": 2.5, "shadowColor": [0, 0, 0, 0.35], "shadowOffset": [0, -3]}
TITLE = {"outlineColor": INK, "outlineWidth": 4, "shadowColor": [0, 0, 0, 0.4], "shadowOffset": [0, -5]}
ON_BUTTON = {"shadowColor": [0, 0, 0, 0.28], "shadowOffset": [0, -2]}
PRICE = {"outlineColor": INK_DEEP, "outlineWidth": 2}
ON_GREY = {"outlineColor": [0.36, 0.40, 0.47, 1], "outlineWidth": 2, "shadowColor": [0, 0, 0, 0.2],
           "shadowOffset": [0, -2]}
PLAIN = {}

UI = "Textures/UI/"
# 9-slice borders in sprite pixels: the 96 x 96 buttons, panels and tab have
# 32-pixel corners, the 96 x 56 bars 24.
B96 = [32, 32, 32, 32]
BAR = [24, 24, 24, 24]


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), amin=None, amax=None):
    f = {"anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}
    f["anchorMin"] = list(amin if amin is not None else anchor)
    f["anchorMax"] = list(amax if amax is not None else anchor)
    return {"type": "RectTransform", "fields": f}


def stretch():
    return rect(size=(0, 0), amin=(0, 0), amax=(1, 1))


def node(name, r=None, comps=(), children=(), active=True):
    n = {"name": name, "components": [r or rect()] + list(comps)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(color, raycast=False, **extra):
    f = {"color": color, "raycastTarget": raycast}
    f.update(extra)
    return {"type": "Image", "fields": f}


def sprite(key, color=WHITE, raycast=False):
    """A whole sprite (icons)."""
    return image(color, raycast, sprite=UI + key)


def sliced(key, color=WHITE, scale=0.5, raycast=False, border=None):
    """A 9-slice sprite: buttons, panels, bars."""
    return image(color, raycast, sprite=UI + key, type="Sliced",
                 border=border or (BAR if key.startswith("Bar") else B96), borderScale=scale)


def text(value, size=28, color=WHITE, align="MiddleCenter", best_fit=True, min_size=12, look=None):
    f = {"text": value, "fontSize": size, "color": color, "alignment": align, "bestFit": best_fit,
         "minSize": min_size}
    f.update(look or {})
    return {"type": "Text", "fields": f}


def label(name, value, pos=(0, 0), size=(300, 50), font=28, color=WHITE, align="MiddleCenter", anchor=(0.5, 0.5),
          pivot=(0.5, 0.5), active=True, look=None):
    return node(name, rect(pos, size, anchor, pivot), [text(value, font, color, align, look=look)], active=active)


def icon(name, key, pos=(0, 0), size=(48, 48), anchor=(0.5, 0.5), color=WHITE, active=True, extra=()):
    return node(name, rect(pos, size, anchor), [sprite(key, color)] + list(extra), active=active)


BUTTON_SPRITES = {"green": "ButtonGreen", "blue": "ButtonBlue", "orange": "ButtonOrange", "grey": "ButtonGrey",
                  "red": "ButtonRed", "purple": "ButtonPurple", "white": "ButtonWhite"}


def press_fields(look, click=None):
    """A Button's fields: its click and the press-down and release events that
    drive its press look ("ButtonAnimation", "ADButton" or "UpgradeButton")."""
    f = {"onClick": click} if click else {}
    if look:
        f["onPointerDown"] = look + ".ButtonPressed"
        f["onPointerUp"] = look + ".ButtonReleased"
    return f


def press_look(look, sprite_key):
    """The press-look component; the pressed image is the button's own sprite
    (the look is the shrink and the darkened "Mask")."""
    return {"type": look, "fields": {"buttonReleasedImage": UI + sprite_key, "buttonPressedImage": UI + sprite_key}}


def mask(sprite_key, scale):
    """The darkening layer over a pressable button, the button's own shape."""
    return node("Mask", stretch(), [sliced(sprite_key, CLEAR, scale)])


def button(name, handler, kind, pos=(0, 0), size=(260, 80), children=(), anchor=(0.5, 0.5), active=True,
           argument=None, extra=(), scale=None, look="ButtonAnimation"):
    """A rounded button with a darker lower lip; kind names its sprite colour.
    look: "ButtonAnimation" (shrinks and darkens while pressed), "ADButton"
    (a video offer: shrinks while pressed) or None."""
    click = handler if argument is None else {"handler": handler, "argument": argument}
    scale = scale if scale is not None else min(0.75, max(0.4, size[1] / 150.0))
    key = BUTTON_SPRITES[kind]
    comps = [sliced(key, WHITE, scale, True), {"type": "Button", "fields": press_fields(look, click if handler else None)}]
    if look:
        comps.append(press_look(look, key))
    comps += list(extra)
    kids = ([mask(key, scale)] if look == "ButtonAnimation" else []) + list(children)
    return node(name, rect(pos, size, anchor), comps, kids, active)


def link_button(name, handler, pos, size, children, active=True):
    """A text-only button (no, thanks): it shrinks while pressed."""
    comps = [image(CLEAR, True), {"type": "Button", "fields": press_fields("ButtonAnimation", handler)},
             {"type": "ButtonAnimation", "fields": {}}]
    return node(name, rect(pos, size), comps, children, active)


def price_well(pos, size):
    """The dark inset a buy button's price sits in: gold and the red of an
    unaffordable price both read on it, whatever the button's look."""
    return node("PriceWell", rect(pos, size), [sliced("PanelDark", [1, 1, 1, 0.7], 0.35)])


# Darker shades of the button sprites: the outline of the white labels on
# them, so a label reads on the brightest orange or green.
BUTTON_INK = {"ButtonGreen": [0.06, 0.34, 0.14, 1], "ButtonBlue": [0.07, 0.24, 0.50, 1],
              "ButtonOrange": [0.56, 0.24, 0.02, 1], "ButtonPurple": [0.30, 0.14, 0.52, 1],
              "ButtonRed": [0.52, 0.09, 0.09, 1], "ButtonGrey": [0.30, 0.33, 0.40, 1]}


def _fields(n, kind):
    for c in n.get("components", []):
        if c.get("type") == kind:
            return c.setdefault("fields", {})
    return None


def outline_button_labels(n, backdrop=INK):
    """Gives every white label with only a soft shadow (the button look) an
    outline in the shade of the sprite it stands on: its parent's, or the
    ribbon or button drawn just before it among its siblings."""
    current = backdrop
    for k in n.get("children", []):
        if "template" in k:
            continue
        t = _fields(k, "Text")
        if t is not None and "outlineColor" not in t and "shadowColor" in t:
            t["outlineColor"] = current
            t["outlineWidth"] = 2
        img = _fields(k, "Image") or {}
        key = img.get("sprite", "")[len(UI):]
        own = BUTTON_INK.get(key, current)
        if key in BUTTON_INK:
            current = own
        outline_button_labels(k, own)
    return n


def badge(active=False, size=30, name="NotificationShiny"):
    return node(name, rect((-4, -4), (size, size), (1, 1)), [sprite("Badge")] + looping(pulse_animator(1.12)),
                active=active)


def pop_animator(state="Pop"):
    return {"type": "Animator", "fields": {"defaultState": state, "states": [
        {"name": state, "duration": 0.3, "loop": False,
         "tracks": [{"property": "scale", "keys": [[0, 0.6], [0.2, 1.08], [0.3, 1]]}]}]}}


def looping(animator):
    """A looping decoration that starts at a random point of its loop, so that
    identical ones do not move in step."""
    return [animator, {"type": "RandomStartAnimation", "fields": {}}]


def pop_in(kind=0, start=(0.5, 0.5, 0.5)):
    """A window's springy opening, replayed every time it becomes active."""
    return {"type": "UICommonAnimation", "fields": {"animationType": kind, "DOScaleStartingSize": list(start),
                                                    "commonDuration": 0.3}}


def pulse_animator(peak=1.07):
    return {"type": "Animator", "fields": {"defaultState": "Pulse", "states": [
        {"name": "Pulse", "duration": 1.2, "loop": True,
         "tracks": [{"property": "scale", "keys": [[0, 1], [0.6, peak], [1.2, 1]]}]}]}}


def bob_animator(y, amplitude=10, duration=0.9):
    return {"type": "Animator", "fields": {"defaultState": "Bob", "states": [
        {"name": "Bob", "duration": duration, "loop": True,
         "tracks": [{"property": "positionY", "keys": [[0, y], [duration / 2, y + amplitude], [duration, y]]}]}]}}


def wobble_animator(degrees=8, duration=1.6):
    return {"type": "Animator", "fields": {"defaultState": "Wobble", "states": [
        {"name": "Wobble", "duration": duration, "loop": True,
         "tracks": [{"property": "rotation", "keys": [[0, 0], [duration / 4, degrees], [duration * 3 / 4, -degrees],
                                                      [duration, 0]]}]}]}}


def spin_animator(duration=6):
    return {"type": "Animator", "fields": {"defaultState": "Spin", "states": [
        {"name": "Spin", "duration": duration, "loop": True,
         "tracks": [{"property": "rotation", "keys": [[0, 0], [duration, -360]]}]}]}}


def window(name, children, size=(460, 420), active=False, extra=()):
    """A dimmed full-screen window whose content card sits under "Root"."""
    return node(name, stretch(), [image(DIM, True)] + list(extra), [
        node("Root", rect((0, 0), size), [sliced("Panel", WHITE, 0.75), pop_in()], children)], active=active)


def title_ribbon(y, width=420, kind="orange"):
    """The coloured ribbon a window's title sits on, across the card's top edge."""
    return node("TitleRibbon", rect((0, y), (width, 76)), [sliced(BUTTON_SPRITES[kind], WHITE, 0.6)])


def ok_button(handler, pos, size=(260, 88), text_name="TextOK", value="OK", kind="green", name="ButtonOK",
              font=34):
    return button(name, handler, kind, pos, size, [
        label(text_name, value, (0, 3), (size[0] - 24, size[1] - 20), font, look=ON_BUTTON)])


def two_state(prefix, handler_on, handler_off, y):
    # The visible On/Off images, each with an invisible press area "Collider".
    on_icon = "IconVibration" if "Vibration" in prefix else "IconSound"
    return node(prefix + "Set", rect((0, y), (72, 72)), [], [
        pressable_image(prefix + "On", "ButtonWhite", (72, 72), 0.45, handler_off, [icon("Icon", on_icon, (0, 3), (50, 50))]),
        pressable_image(prefix + "Off", "ButtonGrey", (72, 72), 0.45, handler_on,
                        [icon("Icon", on_icon + "Off", (0, 3), (50, 50))], active=False)])


def pressable_image(name, sprite_key, size, scale, handler, children, active=True):
    """One state of a two-state button: the visible image with its press look,
    and over it the invisible hit area "Collider" that takes the press (it keeps
    its full size while the image shrinks)."""
    return node(name, rect((0, 0), size), [sliced(sprite_key, WHITE, scale), press_look("ButtonAnimation", sprite_key)],
                [mask(sprite_key, scale)] + list(children) + [
                                  node("Collider", stretch(), [{"type": "GraphicCast", "fields": {}},
                                                               {"type": "Button",
                                                                "fields": press_fields("ButtonAnimation", handler)}])],
                active=active)


# ------------------------------------------------------------------ pieces

def player_arrow():
    return node("UIPlayerArrow", rect((0, 0), (200, 200)), [{"type": "PlayerArrow", "fields": {"homeScreen": "UIHomeScreen"}}], [
        # The marker itself sits above the ball by a height-scaled lift (72 px on a
        # 960-pixel screen); the arrow and the badge group come back down so that
        # the arrow floats just over the ball and the badge, wings and respawn
        # glow centre on it.
        icon("PlayerArrow", "Arrow", (0, -22), (40, 40), extra=[bob_animator(-22, 6)]),
        node("Root", rect((0, -36), (200, 120)), [], [
            node("PlayerRank", rect((0, 30), (200, 50)), [], [
                node("Backing", rect((8, 0), (150, 40)), [sliced("PanelDark", [1, 1, 1, 0.9], 0.6)]),
                icon("IconRank", "PlayerRank/RankBronze1", (-62, 2), (54, 54)),
                label("TextRankBronze", "Rank 1", (16, 0), (116, 36), 24, [1.0, 0.78, 0.58, 1], look=PRICE),
                label("TextRankSilver", "Rank 1", (16, 0), (116, 36), 24, [0.90, 0.93, 1.0, 1], active=False, look=PRICE),
                label("TextRankGold", "Rank 1", (16, 0), (116, 36), 24, GOLD, active=False, look=PRICE)]),
            {"template": "Prefabs/UI/PlayerWings", "name": "EffectAngelWing", "active": False},
            node("EffectRespawn", rect((0, -40), (180, 180)), [sprite("Glow", [1, 0.95, 0.7, 0.8]), {"type": "Animator", "fields": {
                "defaultState": "Burst", "states": [{"name": "Burst", "duration": 0.6, "loop": False, "tracks": [
                    {"property": "scale", "keys": [[0, 0.2], [0.6, 1.6]]},
                    {"property": "alpha", "keys": [[0, 0.9], [0.6, 0]]}]}]}}], active=False)])])


def stage_circle(name, x, color):
    # A numbered disc: an ink rim around the coloured face.
    return node(name, rect((x, 0), (60, 60)), [sprite("Circle", INK)], [
        node("Face", rect((0, 0), (50, 50)), [sprite("Circle", color)]),
        node("Shine", rect((-6, 10), (26, 12)), [sprite("Circle", [1, 1, 1, 0.35])])])


def stage_stats():
    return node("UIStageStats", rect((0, -128), (440, 64), (0.5, 1)), [], [
        stage_circle("CurrentStageCircle", -190, GREEN_BAR),
        label("TextCurrentStage", "1", (-190, 1), (52, 40), 26, look=ON_BUTTON),
        node("StageBarBase", rect((0, 0), (300, 22)), [sliced("BarBack", WHITE, 0.4)], [
            node("ProgressBar", rect((0, 0), (0, 22), (0, 0.5), (0, 0.5)), [sliced("BarFill", GREEN_BAR, 0.4)]),
            node("DivisionLineParent", rect((0, 0), (0, 22), (0, 0.5), (0, 0.5)), [])]),
        stage_circle("NextStageCircle", 190, GREY),
        label("TextNextStage", "2", (190, 1), (52, 40), 26, look=ON_BUTTON)], active=False)


def coin_counter():
    return node("UICoins", rect((-16, -18), (196, 58), (1, 1), (1, 1)), [sliced("PanelDark", WHITE, 0.9)], [
        icon("CoinIcon", "IconCoin", (-86, 0), (62, 62)),
        label("TextStageScore", "0", (16, 1), (138, 44), 30, WHITE, "MiddleRight", look=PRICE)])


def offer(name, inner, text_name, key_text, kind, side, handler):
    # The home screen's video offers stand beside the ball, one on each side:
    # double size, life saver and double coins never show together, so they
    # share the left place; the bonus stage takes the right.
    x = 12 if side == "left" else -12
    anchor = (0, 0.5) if side == "left" else (1, 0.5)
    pivot = (0, 0.5) if side == "left" else (1, 0.5)
    return node(name, rect((x, 10), (168, 88), anchor, pivot), [], [
        node("Root", stretch(), [], [
            button(inner, handler, kind, (0, 0), (168, 88), [
                icon("AdIcon", "IconVideo", (-56, 4), (46, 46), extra=looping(pulse_animator(1.12))),
                label(text_name, key_text, (22, 4), (112, 70), 24, look=ON_BUTTON)], scale=0.55, look="ADButton")])],
        active=False)


def side_button(name, handler, kind, icon_key, pos, anchor, label_name, label_text, extra_children=()):
    return button(name, handler, kind, pos, (96, 96), [
        icon("Icon", icon_key, (0, 4), (66, 66)),
        label(label_name, label_text, (0, -62), (104, 28), 21, look=SCENE)] + list(extra_children), anchor=anchor,
        scale=0.6)


def upgrades_later():
    # Stages 1-5 have no upgrade panel: in its place a card shows what comes
    # (the three upgrades, locked) and when. The panel, drawn later, covers
    # it from stage 6 on; it is a note, not a control.
    kids = []
    for x, key in ((-130, "IconForce"), (0, "IconResistance"), (130, "IconCoinUpgrade")):
        kids.append(node("Slot" + key[4:], rect((x, 34), (84, 84)), [sprite("Circle", [1, 1, 1, 0.14])], [
            icon("Icon", key, (0, 2), (60, 60), color=[1, 1, 1, 0.8]),
            icon("Lock", "IconLock", (26, -24), (36, 36))]))
    kids.append(caption("TextUpgradesLater", "HomeUpgradesLater", (0, -54), (460, 48), 26, WHITE, look=SCENE))
    return node("UIUpgradesLater", rect((0, 24), (492, 186), (0.5, 0), (0.5, 0)),
                [sliced("PanelDark", [1, 1, 1, 0.82], 0.6)], kids)


def home_screen():
    vib = two_state("ButtonVibration", "UIController.VibrationOn", "UIController.VibrationOff", -118)
    snd = two_state("ButtonSound", "UIController.SoundOn", "UIController.SoundOff", -196)
    return node("UIHomeScreen", stretch(), [], [
        node("UITitle", stretch(), [], [
            label("TextGameName", "Torvelle", (0, -150), (300, 96), 74, WHITE, anchor=(0.5, 1), look=TITLE),
            node("Play", stretch(), [], [
                label("TextCurrentStage", "Stage 1", (0, -228), (300, 54), 40, GOLD, anchor=(0.5, 1), active=False,
                      look=SCENE)])]),
        offer("UIButtonDoubleCoin", "ButtonDoubleCoin", "TextDoubleCoin", "Coins x2", "orange", "left",
              "GameController.ShowAdAndDoubleStartCoins"),
        offer("UIButtonDoubleSize", "ButtonDoubleSize", "TextBigBall", "Big ball", "blue", "left",
              "GameController.ShowAdForDoubleCharacterSize"),
        offer("UIButtonLifeSaver", "ButtonLifeSaver", "TextLifeSaver", "Life saver", "purple", "left",
              "GameController.ShowAdForLifeSave"),
        offer("UIButtonBonusStage", "ButtonSpecialBonus", "TextSpecialBonus", "Bonus stage", "green", "right",
              "GameController.ShowAdAndGoSpecialBonusStage"),
        node("UISkinAndOption", rect((0, 0), (0, 0), amin=(0, 0), amax=(1, 1)), [], [
            side_button("ButtonSkin", "GameController.ShowSkinsLayer", "blue", "IconSkin", (66, -190), (0, 1),
                        "TextBallSkin", "Skins", [badge(name="Notification")]),
            side_button("ButtonTheme", "GameController.ShowThemeLayer", "purple", "StageSkin/IconStageFlat01",
                        (66, -322), (0, 1), "TextTheme", "Themes"),
            node("UIOptionList", rect((-66, -190), (96, 96), (1, 1)), [
                {"type": "Animator", "fields": {"states": [
                    {"name": "Open", "duration": 0.2, "loop": False, "tracks": [{"property": "scaleY", "keys": [[0, 0.3], [0.2, 1]]}]}]}}], [
                button("ButtonOptions", "UIController.ToggleOptions", "grey", (0, 0), (96, 96), [
                    icon("Icon", "IconSettings", (0, 4), (66, 66))], scale=0.6),
                label("TextOption", "Options", (0, -62), (104, 28), 21, look=SCENE),
                node("ButtonVibrationSet", rect((0, -118), (72, 72)), [], vib["children"], active=False),
                node("ButtonSoundSet", rect((0, -196), (72, 72)), [], snd["children"], active=False)])]),
        upgrades_later(),
        icon("TutorialSkin", "IconHand", (130, -232), (72, 72), (0, 1), active=False, extra=[bob_animator(-232, 12)]),
        label("VersionText", "v", (10, -6), (200, 26), 16, [1, 1, 1, 0.75], "UpperLeft", (0, 1), (0, 1),
              look={"outlineColor": INK, "outlineWidth": 1.5}),
    ])


def with_extra(n, *comps):
    """The node with more components (a label that pulses)."""
    n["components"] = n["components"] + list(comps)
    return n


def fix_home(home):
    # ButtonPlay lives at UITitle/Play/ButtonPlay; UITitle and Play cover the
    # screen, so the button anchors to the bottom, above the upgrade panel.
    play = home["children"][0]["children"][1]
    play["children"].append(
        button("ButtonPlay", "GameController.StartPlay", "green", (0, 384), (290, 110), [
            with_extra(label("TextPlay", "Play", (0, 5), (260, 84), 56, look={"outlineColor": [0.10, 0.42, 0.16, 1],
                                                                                "outlineWidth": 2.5,
                                                                                "shadowColor": [0, 0, 0, 0.25],
                                                                                "shadowOffset": [0, -3]}),
                       pulse_animator(1.04)),
            node("DoubleCoin", rect((0, 78), (210, 50)), [sliced("ButtonOrange", WHITE, 0.45)], [
                node("Root", stretch(), [], [node("DoubleCoin", stretch(), [], [
                    icon("CoinIcon", "IconCoin", (-78, 3), (40, 40)),
                    label("TextDoubleCoin", "Coins x2", (16, 3), (160, 40), 24, look=ON_BUTTON)])])], active=False)],
               anchor=(0.5, 0), active=False, scale=0.72))
    return home


UPGRADE_ICONS = {"UpgradePower": "IconForce", "UpgradeResistence": "IconResistance", "UpgradeCoin": "IconCoinUpgrade"}


def upgrade_page(page, title_name, title_key, handler, bar_color, with_gauge=True, active=True, free_handler=None):
    kids = [
        icon("TitleIcon", UPGRADE_ICONS[page], (-212, 66), (50, 50)),
        node("TextTitle", rect((-70, 66), (220, 44)), [], [
            label(title_name, title_key, (-20, 0), (180, 44), 32, INK, "MiddleLeft"),
            label("TextBuffNumber", "+0", (96, 0), (70, 34), 22, [0.10, 0.50, 0.22, 1], active=False)]),
    ]
    if with_gauge:
        kids.append(node("StatsBar", rect((-96, 6), (300, 50)), [], [
            node("BarBase", rect((0, 0), (180, 26)), [sliced("BarBack", WHITE, 0.45)], [
                node("ProgressBar", rect((0, 0), (0, 26), (0, 0.5), (0, 0.5)), [sliced("BarFill", bar_color, 0.45)])]),
            stage_circle("LevelCircle", -112, bar_color),
            label("TextCurrentLevel", "1", (-112, 1), (50, 40), 24, look=ON_BUTTON),
            stage_circle("NextLevelCircle", 112, GREY),
            label("TextNextLevel", "2", (112, 1), (50, 40), 24, look=ON_BUTTON)]))
    else:
        kids.append(label("TextUnitPercentNumber", "0%", (-96, 6), (300, 60), 46, GOLD, look=PRICE))
    kids.append(label("TextUpgrade", "Upgrade", (150, 66), (180, 34), 22, INK_SOFT))
    kids.append(node("ButtonUpgrade", rect((150, -6), (190, 100)), [
        sliced("ButtonGreen", WHITE, 0.66, True), {"type": "Button", "fields": press_fields("UpgradeButton", handler)},
        press_look("UpgradeButton", "ButtonGreen")], [
        node("Mask", stretch(), [sliced("ButtonGreen", CLEAR, 0.66)]),
        price_well((0, 5), (166, 60)),
        icon("CoinIcon", "IconCoin", (-60, 5), (46, 46)),
        label("TextCoinNeed", "0", (16, 5), (122, 50), 32, GOLD, look=PRICE)]))
    if with_gauge:
        kids.append(node("UIButtonFreeUpgrade", rect((-96, -54), (300, 56)), [], [
            node("Root", stretch(), [], [
                button("ButtonFreeUpgrade", free_handler, "orange", (0, 0), (300, 56), [
                    icon("AdIcon", "IconVideo", (-118, 3), (40, 40)),
                    label("TextFree", "Free", (18, 3), (230, 46), 24, look=ON_BUTTON)], scale=0.5, look="ADButton")])],
                 active=False))
    return node(page, rect((0, 0), (516, 210)), [], kids, active=active)


def tab(name, title, handler, x, icon_key, active=True):
    # The tab stands behind the panel's top edge: the selected one rises
    # (UpgradeTabController moves it) and shows its label above the edge.
    return node(name, rect((x, 70.5), (164, 104), (0.5, 1), (0.5, 1)), [
        sliced("Tab", WHITE, 0.5, True), {"type": "Button", "fields": {"onClick": handler}}], [
        icon("Icon", icon_key, (-6.2, 24), (42, 42)),
        label("TextTab", title, (0, -27), (150, 26), 19, INK),
        node("Mask", stretch(), [sliced("Tab", [0.05, 0.07, 0.15, 0.45], 0.5)], active=False),
        badge()], active=active)


def power_up_layer():
    root = node("Root", rect((0, 12), (516, 210), (0.5, 0), (0.5, 0)), [], [
        tab("TabPower", "Force", "UIController.ShowPowerTab", -172, "IconForce"),
        tab("TabResistence", "Resist", "UIController.ShowResistenceTab", 0, "IconResistance", active=False),
        tab("TabCoin", "Coins", "UIController.ShowCoinTab", 172, "IconCoinUpgrade", active=False),
        node("Panel", stretch(), [sliced("Panel", WHITE, 0.75, True)]),
        upgrade_page("UpgradePower", "TextPower", "Force", "GameController.BuyUpdateForce", [1.0, 0.40, 0.32, 1],
                     free_handler="GameController.ShowAdForFreeForce"),
        upgrade_page("UpgradeResistence", "TextResistence", "Resistance", "GameController.BuyUpdateResistance",
                     BLUE, active=False, free_handler="GameController.ShowAdForFreeResistance"),
        upgrade_page("UpgradeCoin", "TextCoin", "Coins", "GameController.BuyUpdateCoins", GOLD, with_gauge=False,
                     active=False),
        icon("TutorialPowerUp", "IconHand", (214, -58), (80, 80), active=False, extra=[bob_animator(-58, 12)])])
    # The upgrade panel (the interface's UIPowerUpLayer); its tab switcher finds it by this name.
    return node("UIPowerUp", rect((0, 0), (540, 340), (0.5, 0), (0.5, 0)),
                [{"type": "UpgradeTabController", "fields": {}}], [root], active=False)


def play_screen():
    return node("UIPlayScreen", stretch(), [], [
        node("UIPause", rect((56, -50), (84, 84), (0, 1)), [], [
            pressable_image("ButtonPause", "ButtonBlue", (76, 76), 0.5, "GameController.PauseResume",
                            [icon("Icon", "IconPause", (0, 4), (46, 46))]),
            pressable_image("ButtonPlay", "ButtonGreen", (76, 76), 0.5, "GameController.PauseResume",
                            [icon("Icon", "IconPlay", (3, 4), (46, 46))], active=False)]),
        node("UITutorial", rect((0, 230), (500, 220), (0.5, 0)), [], [
            node("Root", stretch(), [], [
                node("Track", rect((0, 40), (300, 14)), [sliced("BarBack", [1, 1, 1, 0.55], 0.25)]),
                node("Hand", rect((0, 20), (96, 96)), [sprite("IconHand"), {"type": "Animator", "fields": {
                    "defaultState": "Swipe", "states": [{"name": "Swipe", "duration": 1.6, "loop": True, "tracks": [
                        {"property": "positionX", "keys": [[0, -120], [0.8, 120], [1.6, -120]]}]}]}}]),
                label("TextDrag", "Drag to move", (0, -60), (480, 60), 38, look=SCENE)])]),
        node("UIPauseLayer", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (440, 400)), [sliced("Panel", WHITE, 0.75), pop_in()], [
                title_ribbon(200, 360, "blue"),
                label("TextPaused", "Paused", (0, 203), (320, 60), 40, look=ON_BUTTON),
                icon("Icon", "IconPause", (0, 92), (80, 80)),
                button("UIButtonResumeStage", "GameController.PauseResume", "green", (0, -28), (300, 96), [
                    label("TextResume", "Resume", (0, 4), (270, 70), 36, look=ON_BUTTON)]),
                button("UIButtonRetryStage", "GameController.GoToRetryStage", "grey", (0, -138), (260, 80), [
                    label("TextRetry", "Retry", (0, 3), (230, 60), 30, look=ON_GREY)])])], active=False)], active=False)


def translated(key):
    """The label on the same object shows this translation key's text."""
    return {"type": "TranslatedText", "fields": {"key": key}}


def caption(name, key, pos, size, font, color=WHITE, look=None, align="MiddleCenter"):
    """A label whose text is one fixed translation key."""
    n = label(name, "", pos, size, font, color, align, look=look)
    n["components"].append(translated(key))
    return n


def card(name, size, children, y=-20, extra=(), active=False):
    return node(name, rect((0, y), size), [sliced("Panel", WHITE, 0.75), pop_in()] + list(extra), children,
                active=active)


def dead_screen():
    return node("UIDeadScreen", stretch(), [image([0.03, 0.04, 0.10, 0.45])], [
        card("UIRetry", (460, 330), [
            title_ribbon(165, 380, "red"),
            label("TextStageCompleted", "Stage failed", (0, 168), (340, 60), 36, look=ON_BUTTON),
            # A picture of what happened (the ball tumbling off the edge) in
            # a framed inset: decoration, nothing in it takes a press.
            node("Picture", rect((0, 40), (300, 120)), [sliced("ButtonWhite", HINT_BLUE, 0.45)], [
                icon("Icon", "IconFall", (0, 2), (112, 112), extra=[wobble_animator()])]),
            button("UIButtonRetryStage", "GameController.ShowInterstitialAndRetryStage", "green", (0, -90), (320, 104), [
                with_extra(label("TextRetry", "Retry", (0, 5), (290, 76), 40, look=ON_BUTTON), pulse_animator(1.04))])]),
        card("UICountDown", (460, 520), [
            title_ribbon(260, 380, "red"),
            caption("TextTitle", "DeadRetryCompleted", (0, 263), (340, 60), 36, look=ON_BUTTON),
            # Under the countdown and the continue button: what the card says
            # once the countdown has run out and both are gone.
            node("TimeUp", stretch(), [], [
                icon("IconClock", "IconClock", (0, 110), (132, 132)),
                caption("TextTimeUp", "DeadCountDownTimeUp", (0, -62), (300, 64), 38, INK)]),
            node("CountDownCircle", rect((0, 110), (190, 190)), [sprite("Circle", INK)], [
                node("Circle", rect((0, 0), (176, 176)), [
                    image(ORANGE, sprite=UI + "Circle", type="Filled", fillMethod="Radial360", fillOrigin=2)]),
                node("Inner", rect((0, 0), (140, 140)), [sprite("Circle", WHITE)]),
                label("TextCountDownNumber", "5", (0, 2), (120, 100), 80, INK)]),
            button("UIButtonContinue", "GameController.ShowAdAndContinue", "green", (0, -64), (340, 104), [
                icon("AdIcon", "IconVideo", (-126, 5), (54, 54), extra=[pulse_animator(1.12)]),
                label("TextContinue", "Continue", (26, 5), (250, 76), 38, look=ON_BUTTON)], look="ADButton"),
            button("UIButtonNoThanks", "GameController.ShowIntersitialAndRetryStageForNoThanks", "grey", (0, -184),
                   (260, 72), [label("TextNoThanks", "No, thanks", (0, 3), (236, 54), 28, look=ON_GREY)],
                   active=False)], extra=[{"type": "CountDownHelper", "fields": {}}]),
        card("UITryPowerUp", (460, 420), [
            label("TextPowerUpTitle", "Try an upgrade!", (0, 130), (410, 110), 34, INK),
            icon("Icon", "IconForce", (0, 20), (110, 110), extra=[pulse_animator(1.1)]),
            button("UIButtonPowerUp", "GameController.ShowPowerUpTutorial", "orange", (0, -118), (320, 100), [
                label("TextPowerUp", "Power up", (0, 5), (290, 74), 38, look=ON_BUTTON)])])], active=False)


def hint(name, key_text, icon_key):
    return node(name, rect((0, 0), (440, 54)), [], [
        node("Root", stretch(), [sliced("ButtonWhite", HINT_BLUE, 0.45)], [
            icon("Icon", icon_key, (-192, 3), (38, 38)),
            label("TextNextUpgrade", key_text, (-50, 3), (240, 46), 21, INK, "MiddleLeft"),
            icon("CoinIcon", "IconCoin", (106, 3), (30, 30)),
            label("TextCoinNumber", "0", (166, 3), (90, 44), 24, GOLD, look=PRICE)])], active=False)


def complete_screen():
    return node("UICompleteScreen", stretch(), [image([0.03, 0.04, 0.10, 0.45])], [
        node("Root", rect((0, -70), (500, 760)), [pop_in()], [
            # The controller sets the card's height (shorter without the video
            # button); its top edge stays put.
            node("Panel", rect((0, 348), (480, 638), pivot=(0.5, 1)), [sliced("Panel", WHITE, 0.75)]),
            node("Glow", rect((0, 222), (300, 300)), [sprite("Glow", [1, 0.92, 0.5, 0.55]), spin_animator()]),
            title_ribbon(348, 440, "orange"),
            label("TextStageClear", "Stage 1 cleared!", (0, 351), (400, 62), 38, look=ON_BUTTON),
            icon("CoinIcon", "IconCoin", (-96, 232), (80, 80), extra=[pulse_animator(1.08)]),
            label("TextDouble", "+0", (44, 232), (220, 84), 62, GOLD, "MiddleLeft", look=PRICE),
            # The theme's progress on a light inset, and under the upgrade
            # hint's place a row of stars that the hint covers when it shows.
            node("MapInset", rect((0, 124), (452, 96)), [sliced("ButtonWhite", HINT_BLUE, 0.45)]),
            node("Stars", rect((0, 50), (440, 54)), [], [
                icon("StarLeft", "IconStar", (-64, -2), (44, 44)),
                icon("StarMiddle", "IconStar", (0, 2), (52, 52), extra=[pulse_animator(1.06)]),
                icon("StarRight", "IconStar", (64, -2), (44, 44))]),
            node("UIMapStats", rect((0, 120), (440, 80)), [], [
                icon("CurrentStageIcon", "StageSkin/IconStageFlat01", (-186, 0), (68, 68)),
                node("MapeBarBase", rect((0, -4), (280, 26)), [sliced("BarBack", WHITE, 0.45)], [
                    node("ProgressBar", rect((0, 0), (280, 26), (0, 0.5), (0, 0.5)), [sliced("BarFill", GREEN_BAR, 0.45)]),
                    label("TextNumber", "0%", (0, 30), (140, 32), 22, INK)]),
                icon("NextStageIcon", "StageSkin/IconStageFlat01", (186, 0), (68, 68))]),
            node("NextUpgradeInfo", rect((0, 50), (440, 54)), [], [
                node("Root", stretch(), [], [
                    hint("Power", "Next: force upgrade", "IconForce"),
                    hint("Resistance", "Next: resistance upgrade", "IconResistance"),
                    hint("Coin", "Next: coin upgrade", "IconCoinUpgrade")])]),
            button("UIButtonDoubleCoin", "GameController.ShowAdAndDouble", "orange", (0, -110), (340, 104), [
                icon("AdIcon", "IconVideo", (-126, 5), (54, 54), extra=[pulse_animator(1.12)]),
                label("TextDouble", "Double", (26, 5), (250, 76), 38, look=ON_BUTTON)], look="ADButton"),
            button("UIButtonNoThanks", "GameController.ContinueToNextStageWithOutDouble", "grey", (0, -215),
                   (260, 68), [label("TextNoThanks", "No, thanks", (0, 3), (236, 52), 28, look=ON_GREY)])])],
        active=False)


def simple_window(name, children, size=(460, 420)):
    return window(name, children, size)


def message_window():
    return window("UIMessageWindow", [
        title_ribbon(200, 380, "orange"),
        label("TextTitle", "", (0, 203), (340, 60), 36, look=ON_BUTTON),
        label("TextMessage", "", (0, 40), (400, 180), 28, INK),
        ok_button("UIController.HideMessageWindow", (0, -130))], (460, 400))


def login_bonus_days():
    """Each day's gift as the login-bonus data gives it: a ball skin or a theme."""
    with open(os.path.join(ROOT, "resources", "Data", "loginBonus.json"), encoding="utf-8") as f:
        items = json.load(f)["bonus"]
    days = {}
    for item in items:
        if item["type"] == 2:
            days[item["unlockDay"]] = ("StageSkin/IconStage" + item["id"], True)
        else:
            folder, name = item["prefab"].split("/", 1)
            days[item["unlockDay"]] = ("BallSkin/%s/Icon%s" % (folder, name), False)
    return days


def login_bonus_screen():
    days = login_bonus_days()
    theme_day = next((d for d, (_, theme) in sorted(days.items()) if theme), None)
    w, gap = 88, 6
    x0 = -2 * (w + gap)

    def tile(d):
        key, theme = days.get(d, ("IconGift", False))
        kids = [
            node("Header", rect((0, 62), (w - 8, 30)), [sliced("ButtonBlue" if d < 5 else "ButtonOrange", WHITE, 0.3)]),
            label("TextDay", "", (0, 64), (w - 12, 28), 19, look=ON_BUTTON),
            icon("IconGift", key, (0, -2), (74, 74)),
            icon("IconCheck", "IconCheck", (20, -40), (50, 50), active=False, extra=[pop_animator("Check")]),
        ]
        if d == 5:
            # The controller writes the new-theme label here; it is placed
            # over the tile of the day whose gift is a theme.
            dx = (theme_day - 5) * (w + gap) if theme_day else 0
            kids.append(node("PanelNewTheme", rect((dx, -58), (w + 14, 34)), [sliced("ButtonRed", WHITE, 0.3)], [
                label("TextNewTheme", "", (0, 2), (w + 4, 30), 16, look=ON_BUTTON)], active=theme_day is not None))
        color = [1.0, 0.95, 0.80, 1] if d == 5 else HINT_BLUE
        return node("RewardDay%d" % d, rect((x0 + (w + gap) * (d - 1), 0), (w, 170)),
                    [sliced("ButtonWhite", color, 0.4)], kids)

    return node("UILoginBonusScreen", stretch(), [image(DIM, True)], [
        node("Root", rect((0, 0), (500, 560)), [sliced("Panel", WHITE, 0.75), pop_in()], [
            title_ribbon(280, 440, "orange"),
            label("TextTitle", "", (0, 283), (380, 62), 38, look=ON_BUTTON),
            icon("Gift", "IconGift", (0, 170), (120, 120), extra=[pulse_animator(1.06)]),
            node("Rewards", rect((0, 0), (480, 200)), [], [tile(d) for d in range(1, 6)]),
            ok_button("UIController.AcceptLoginBonus", (0, -190), (280, 96), value="", font=36)])],
        active=False)


# The skin grid and the theme list: the controllers fill "Viewport/Content"
# with tiles from the templates below; cell sizes match the controllers'
# layout numbers (skin cells 160 high with 20 between rows and 20 on top,
# theme cells 200 high with 20 between and 20 on top).
SKIN_CELL = (136, 160)
THEME_CELL = (440, 200)


def scroll_view(name, pos, size, cell, spacing, columns, padding_left, screen):
    # References are paths from the GameUI root.
    at = screen + "/Root/" + name + "/"
    content = node("Content", rect((0, 0), (size[0], size[1]), (0.5, 1), (0.5, 1)), [
        {"type": "GridLayoutGroup", "fields": {"cellSize": list(cell), "spacing": list(spacing),
                                               "padding": [padding_left, 0, 20, 0], "columns": columns}}])
    viewport = node("Viewport", stretch(), [image([1, 1, 1, 0.001], True), {"type": "RectMask2D", "fields": {}}],
                    [content])
    return node(name, rect(pos, size), [
        sliced("ButtonWhite", [0.93, 0.95, 0.99, 1], 0.45),
        {"type": "ScrollRect", "fields": {"content": at + "Viewport/Content", "viewport": at + "Viewport",
                                          "vertical": True, "horizontal": False}}], [viewport])


def skin_scroll_view():
    gap = 12
    left = (460 - 3 * SKIN_CELL[0] - 2 * gap) // 2
    return scroll_view("BallSkinScrollView", (0, 50), (460, 470), SKIN_CELL, (gap, 20), 3, left, "UISkinScreen")


def theme_scroll_view():
    return scroll_view("StageSkinScrollView", (0, -50), (460, 650), THEME_CELL, (0, 20), 1, 10, "UIThemeScreen")


def skin_tutorial_window():
    # Opened over the skin screen the first time it is shown from stage 13 on.
    return window("SkinTutorialWindow", [
        title_ribbon(190, 380, "orange"),
        label("TextTitle", "", (0, 193), (340, 60), 36, look=ON_BUTTON),
        icon("Icon", "IconSkin", (0, 96), (100, 100), extra=[pulse_animator(1.08)]),
        label("TextMessage", "", (0, -16), (400, 120), 26, INK),
        ok_button("UIController.HideSkinTutorialInternal", (0, -130), value="")], (460, 420))


def stat_badge(name, text_name, icon_key, x):
    return node(name, rect((x, 0), (44, 34)), [], [
        icon("Icon", icon_key, (0, 4), (26, 26)),
        label(text_name, "+0", (0, -14), (48, 20), 16, GOLD, look=PRICE)], active=False)


def skin_tile():
    """One owned skin of the grid (template Prefabs/UI/IconBallSkin)."""
    w, h = SKIN_CELL
    return node("IconBallSkin", rect((0, 0), (w, h)), [sliced("ButtonWhite", WHITE, 0.4, True),
                                                       {"type": "Button", "fields": {}}], [
        node("SkinSelected", stretch(), [sliced("ButtonGreen", WHITE, 0.4)], [
            node("Inner", rect((0, 2), (w - 14, h - 16)), [sliced("ButtonWhite", [0.90, 1.0, 0.90, 1], 0.35)])],
             active=False),
        node("SkinUnselected", stretch(), [], [], active=True),
        node("IconBall", rect((0, 16), (104, 104)), [sprite("BallSkin/Player/IconBallPlayerMetal01")]),
        node("BallStats", rect((0, -56), (w - 10, 34)), [], [
            stat_badge("Power", "TextPowerStats", "IconForce", -42),
            stat_badge("Resistance", "TextResistanceStats", "IconResistance", 0),
            stat_badge("Coin", "TextCoinStats", "IconCoinUpgrade", 42)]),
        icon("IconCheck", "IconCheck", (-w / 2 + 22, h / 2 - 22), (34, 34), active=False)])


def skin_lock_tile():
    """One skin not owned yet (template Prefabs/UI/IconBallSkinLock)."""
    w, h = SKIN_CELL
    return node("IconBallSkinLock", rect((0, 0), (w, h)), [sliced("ButtonGrey", [0.85, 0.87, 0.92, 1], 0.4)], [
        node("Ball", rect((0, 10), (96, 96)), [sprite("Circle", [0.62, 0.66, 0.74, 1])]),
        icon("IconLock", "IconLock", (0, 10), (56, 56), color=[1, 1, 1, 0.95]),
        label("TextLocked", "?", (0, -56), (60, 30), 24, [1, 1, 1, 0.85], look=ON_GREY)])


def theme_progress(y):
    return node("ProgressBar", rect((60, y), (250, 40)), [], [
        node("ProgressBarBase", rect((-20, 0), (200, 22)), [sliced("BarBack", WHITE, 0.4)], [
            node("ProgressBar", rect((0, 0), (200, 22)), [
                image(GREEN_BAR, sprite=UI + "BarFill", type="Filled", fillMethod="Horizontal", fillOrigin=0)])]),
        label("TextPercentage", "0%", (106, 0), (70, 30), 20, INK)])


def theme_tile():
    """One selectable theme (template Prefabs/UI/StageSkin)."""
    w, h = THEME_CELL
    return node("StageSkin", rect((0, 0), (w, h)), [sliced("ButtonWhite", WHITE, 0.45, True),
                                                    {"type": "Button", "fields": {}}], [
        node("SkinSelected", stretch(), [sliced("ButtonGreen", WHITE, 0.45)], [
            node("Inner", rect((0, 3), (w - 16, h - 20)), [sliced("ButtonWhite", [0.90, 1.0, 0.90, 1], 0.4)])],
             active=False),
        node("SkinUnselected", stretch(), [], [], active=False),
        node("IconStageSkin", rect((-w / 2 + 80, 4), (128, 128)), [sprite("StageSkin/IconStageFlat01")]),
        node("PanelTitle", rect((60, 52), (280, 50)), [sliced("ButtonBlue", WHITE, 0.35)], [
            label("TextTitle", "", (0, 3), (260, 40), 28, look=ON_BUTTON)]),
        label("TextUnlockInfo", "", (60, -6), (280, 48), 20, INK_SOFT),
        theme_progress(-56),
        icon("IconCheck", "IconCheck", (w / 2 - 30, h / 2 - 30), (40, 40), active=False)])


def theme_lock_tile():
    """One theme not selectable yet (template Prefabs/UI/StageSkinLock)."""
    w, h = THEME_CELL
    return node("StageSkinLock", rect((0, 0), (w, h)), [sliced("ButtonGrey", [0.85, 0.87, 0.92, 1], 0.45)], [
        node("IconBack", rect((-w / 2 + 80, 4), (128, 128)), [sprite("Circle", [0.62, 0.66, 0.74, 1])]),
        icon("IconLock", "IconLock", (-w / 2 + 80, 4), (70, 70)),
        label("TextUnlockInfo", "", (60, 30), (280, 70), 24, INK),
        theme_progress(-50)])


def later_windows():
    # The skin, theme, reward, login-bonus, review and age windows: their roots
    # and the texts bound now; their lists and buttons join with their screens.
    def close_button(handler, pos):
        return button("ButtonClose", handler, "red", pos, (72, 72), [
            icon("Icon", "IconClose", (0, 3), (44, 44)),
            label("TextClose", "", size=(10, 10), active=False)], scale=0.5)

    def reward_panel(title_y=200):
        return [
            title_ribbon(title_y, 400, "orange"),
            label("TextTitle", "", (0, title_y + 3), (340, 60), 36, look=ON_BUTTON)]

    return [
        node("UIThemeScreen", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (500, 800)), [sliced("Panel", WHITE, 0.75), pop_in()], [
                title_ribbon(400, 440, "blue"),
                label("TextStageSkins", "Stage themes", (0, 403), (360, 62), 36, look=ON_BUTTON),
                node("SkinUnlocked", rect((0, 320), (200, 44)), [sliced("ButtonWhite", HINT_BLUE, 0.4)], [
                    label("TextUnlockNumber", "0/0", size=(190, 40), font=26, color=INK)]),
                theme_scroll_view(),
                close_button("GameController.HideThemeLayer", (224, 380))])],
             active=False),
        node("UISkinScreen", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (500, 800)), [sliced("Panel", WHITE, 0.75), pop_in()], [
                title_ribbon(400, 440, "blue"),
                label("TextBallSkins", "Ball skins", (0, 403), (360, 62), 36, look=ON_BUTTON),
                node("SkinUnlocked", rect((0, 320), (200, 44)), [sliced("ButtonWhite", HINT_BLUE, 0.4)], [
                    label("TextUnlockNumber", "0/0", size=(190, 40), font=26, color=INK)]),
                skin_scroll_view(),
                label("TextUnlockNext", "Unlock next", (0, -210), (460, 40), 24, INK),
                label("TextGetNow", "Get now", (110, -262), (200, 36), 22, INK_SOFT),
                button("ButtonUnlock", "GameController.BuyNewSkin", "green", (-110, -318), (200, 86), [
                    node("Mask", stretch(), [sliced("ButtonGreen", CLEAR, 0.55)]),
                    price_well((0, 4), (176, 54)),
                    icon("CoinIcon", "IconCoin", (-62, 4), (40, 40)),
                    label("TextCoinNeed", "0", (16, 4), (130, 56), 30, GOLD, look=PRICE)], look="UpgradeButton"),
                button("ButtonADReward", "GameController.ShowAdForFreeBall", "orange", (110, -318), (200, 86), [
                    icon("AdIcon", "IconVideo", (0, 4), (56, 56)),
                    label("TextAd", "", size=(10, 10), active=False)], look="ADButton"),
                close_button("GameController.HideSkinLayer", (224, 380))]),
            skin_tutorial_window()],
             active=False),
        node("UIWelcomeRewardScreen", stretch(), [image(DIM, True)], [
            # The controller gives the card ("Panel") a height of 810 with the
            # video button and 644 without it.
            node("UIComeBackReward", stretch(), [], [node("Root", rect((0, 0), (460, 644)), [pop_in()], [
                node("Panel", rect((0, 0), (460, 644)), [sliced("Panel", WHITE, 0.75)]),
                *reward_panel(290),
                icon("Gift", "IconGift", (0, 170), (110, 110), extra=[pulse_animator(1.06)]),
                node("PanelInside", rect((0, 10), (400, 170)), [sliced("ButtonWhite", HINT_BLUE, 0.45)], [
                    label("TextYouEarned", "", (0, 44), (380, 56), 26, INK),
                    icon("CoinIcon", "IconCoin", (-90, -24), (64, 64)),
                    label("TextRewardedCoin", "0", (30, -24), (200, 64), 46, GOLD, "MiddleLeft", look=PRICE)]),
                # Under the video button's place: a heap of coins, what the
                # card shows there when no video is offered.
                node("CoinHeap", rect((0, -142), (300, 90)), [], [
                    icon("Coin%d" % i, "IconCoin", (x, y), (size, size))
                    for i, (x, y, size) in enumerate(((-70, -8, 56), (70, -8, 56), (-34, 4, 64), (34, 4, 64),
                                                      (0, 14, 72)))]),
                button("ButtonDouble", "GameController.ShowAdAndDoubleWelcomeReward", "orange", (0, -142), (320, 100), [
                    icon("AdIcon", "IconVideo", (-118, 4), (50, 50), extra=[pulse_animator(1.12)]),
                    label("TextDouble", "", (24, 4), (236, 70), 34, look=ON_BUTTON)], look="ADButton"),
                button("ButtonCollect", "UIController.AcceptWelcomeReward", "green", (0, -258), (250, 80), [
                    label("TextCollect", "", (0, 3), (226, 60), 30, look=ON_BUTTON)])])]),
            node("UICollectReward", stretch(), [], [node("Root", rect((0, 0), (460, 440)), [sliced("Panel", WHITE, 0.75), pop_in()], [
                *reward_panel(195),
                node("PanelInside", rect((0, 50), (400, 170)), [sliced("ButtonWhite", HINT_BLUE, 0.45)], [
                    label("TextYouEarned", "", (0, 44), (380, 56), 26, INK),
                    icon("CoinIcon", "IconCoin", (-90, -24), (64, 64)),
                    label("TextRewardedCoin", "0", (30, -24), (200, 64), 46, GOLD, "MiddleLeft", look=PRICE)]),
                button("ButtonCollect", "GameController.GetDoubleWelcomeReward", "green", (0, -140), (260, 88), [
                    label("TextCollect", "", (0, 4), (236, 66), 34, look=ON_BUTTON)])])],
                 active=False)], active=False),
        login_bonus_screen(),
        window("UICollectRewardWindow", [
            *reward_panel(200),
            node("PanelInside", rect((0, 40), (400, 170)), [sliced("ButtonWhite", HINT_BLUE, 0.45)], [
                label("TextYouEarned", "", (0, 44), (380, 56), 26, INK),
                label("TextCurrentCoin", "", (-90, -24), (150, 50), 30, INK_SOFT),
                icon("CoinIcon", "IconCoin", (10, -24), (54, 54)),
                label("TextDoubledCoin", "", (110, -24), (150, 60), 44, GOLD, look=PRICE)]),
            button("ButtonCollect", "GameController.ContinueToNextStageAfterDouble", "green", (0, -140), (260, 88), [
                label("TextCollect", "", (0, 4), (236, 66), 34, look=ON_BUTTON)])], (460, 420)),
        window("UIReviewWindow", [
            title_ribbon(200, 380, "orange"),
            label("TextTitle", "", (0, 203), (340, 60), 34, look=ON_BUTTON),
            icon("Stars", "IconStar", (0, 110), (90, 90), extra=[pulse_animator(1.08)]),
            label("TextContent", "", (0, 14), (400, 100), 26, INK),
            button("ButtonOK", "GameController.GoToPlayStore", "green", (0, -88), (280, 88), [
                label("TextOK", "", (0, 4), (256, 66), 32, look=ON_BUTTON)]),
            link_button("ButtonNoThanks", "GameController.HideReviewScreen", (0, -170), (240, 56), [
                label("TextNoThanks", "", size=(230, 48), font=26, color=INK_SOFT)])], (460, 440)),
        window("UIAgeConfirmWindow", [
            title_ribbon(200, 400, "blue"),
            label("TextThankYou", "", (0, 203), (360, 58), 30, look=ON_BUTTON),
            label("TextGameName", "", (0, 120), (420, 60), 44, WHITE, look=TITLE),
            label("TextMessage", "", (0, 34), (400, 100), 24, INK),
            node("ButtonChecker", rect((-160, -60), (56, 56)), [
                sliced("ButtonWhite", HINT_BLUE, 0.35, True),
                {"type": "Button", "fields": press_fields("ButtonAnimation", "UIController.SwapAgeConfirmSetting")},
                press_look("ButtonAnimation", "ButtonWhite")], [
                mask("ButtonWhite", 0.35), icon("Checker", "IconCheck", (2, 4), (50, 50), active=False)]),
            label("TextConfirm", "", (40, -60), (320, 56), 24, INK, "MiddleLeft"),
            button("ButtonPlay", "GameController.AgeConfirmPlay", "green", (0, -160), (260, 88), [
                label("TextPlay", "", (0, 4), (236, 66), 34, look=ON_BUTTON)])], (460, 440)),
    ]


def confetti():
    colors = [GOLD, RED, GREEN_BAR, BLUE, PURPLE, ORANGE]
    pieces = []
    for i in range(28):
        x = -250 + (i * 97) % 500
        dur = 2.0 + (i % 5) * 0.35
        start = 80 + (i * 53) % 200
        size = (12, 20) if i % 3 else (16, 16)
        pieces.append(node("Piece%d" % i, rect((x, start), size, (0.5, 1)),
                           [sliced("ButtonWhite", colors[i % len(colors)], 0.1) if i % 3 else sprite("Circle", colors[i % len(colors)]),
                            {"type": "Animator", "fields": {
            "defaultState": "Fall", "states": [{"name": "Fall", "duration": dur, "loop": True, "tracks": [
                {"property": "positionY", "keys": [[0, start], [dur, -1300]]},
                {"property": "rotation", "keys": [[0, 0], [dur, 720 if i % 2 else -720]]}]}]}}]))
    return node("EffectConffeti", stretch(), [], pieces, active=False)


def debug_objects():
    fps = label("TextFPS", "", (10, -10), (200, 30), 18, [1, 1, 1, 0.6], "UpperLeft", (0, 1), (0, 1), active=False)
    fps["components"].append({"type": "FpsDisplay", "fields": {"updateFrequency": 1}})
    return [fps,
            # The debug overlay's marker under the counter: it takes no presses.
            node("UIOptionsLayer", rect((10, -40), (200, 26), (0, 1), (0, 1)), [], [
                label("TextDebug", "debug overlay", (0, 0), (200, 26), 16, [1, 0.85, 0.3, 0.8], "UpperLeft",
                      (0, 1), (0, 1))], active=False)]


def game_ui():
    home = fix_home(home_screen())
    children = [
        player_arrow(),
        home,
        power_up_layer(),
        play_screen(),
        dead_screen(),
        complete_screen(),
        confetti(),
        stage_stats(),
        coin_counter(),
    ] + later_windows() + [message_window()] + debug_objects()
    return {
        "_comment": "The game's interface, written by tools/gen_ui_scene.py (edit the generator, not this file).",
        "name": "GameUI",
        "components": [stretch()],
        "children": children,
    }


def division_line():
    return {"_comment": "A wave mark on the stage bar (tools/gen_ui_scene.py).", "name": "UIDivisionLine",
            "components": [rect((0, 0), (4, 26), (0, 0.5)), image([0.137, 0.188, 0.290, 0.55])]}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tree in (("GameUI", game_ui()), ("UIDivisionLine", division_line()), ("IconBallSkin", skin_tile()),
                       ("IconBallSkinLock", skin_lock_tile()), ("StageSkin", theme_tile()),
                       ("StageSkinLock", theme_lock_tile())):
        outline_button_labels(tree)
        if "_comment" not in tree:
            tree = {"_comment": "Written by tools/gen_ui_scene.py (edit the generator, not this file).", **tree}
        with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(tree, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
