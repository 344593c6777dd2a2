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
DARK = [0.08, 0.09, 0.16, 0.92]
PANEL = [0.16, 0.18, 0.30, 0.96]
PANEL_LIGHT = [0.24, 0.27, 0.42, 1]
DIM = [0, 0, 0, 0.55]
GREEN = [0.20, 0.72, 0.38, 1]
BLUE = [0.22, 0.50, 0.92, 1]
ORANGE = [0.96, 0.58, 0.16, 1]
PURPLE = [0.58, 0.36, 0.88, 1]
RED = [0.86, 0.28, 0.30, 1]
GREY = [0.45, 0.47, 0.55, 1]
GOLD = [1, 224 / 255, 40 / 255, 1]
WHITE = [1, 1, 1, 1]
BAR_BG = [0.06, 0.07, 0.12, 1]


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


def text(value, size=28, color=WHITE, align="MiddleCenter", best_fit=True, min_size=12):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                                       "bestFit": best_fit, "minSize": min_size}}


def label(name, value, pos=(0, 0), size=(300, 50), font=28, color=WHITE, align="MiddleCenter", anchor=(0.5, 0.5),
          pivot=(0.5, 0.5), active=True):
    return node(name, rect(pos, size, anchor, pivot), [text(value, font, color, align)], active=active)


def button(name, handler, color, pos=(0, 0), size=(260, 80), children=(), anchor=(0.5, 0.5), active=True,
           argument=None, extra=()):
    click = handler if argument is None else {"handler": handler, "argument": argument}
    comps = [image(color, True), {"type": "Button", "fields": {"onClick": click}}] + list(extra)
    if handler is None:
        comps[1] = {"type": "Button", "fields": {}}
    return node(name, rect(pos, size, anchor), comps, children, active)


def badge(active=False):
    return node("NotificationShiny", rect((0, 0), (22, 22), (1, 1)), [image(RED)], active=active)


def pop_animator(state="Pop"):
    return {"type": "Animator", "fields": {"defaultState": state, "states": [
        {"name": state, "duration": 0.3, "loop": False,
         "tracks": [{"property": "scale", "keys": [[0, 0.6], [0.2, 1.08], [0.3, 1]]}]}]}}


def pulse_animator():
    return {"type": "Animator", "fields": {"defaultState": "Pulse", "states": [
        {"name": "Pulse", "duration": 1.2, "loop": True,
         "tracks": [{"property": "scale", "keys": [[0, 1], [0.6, 1.07], [1.2, 1]]}]}]}}


def window(name, children, size=(460, 420), active=False, extra=()):
    """A dimmed full-screen window whose content sits under "Root"."""
    return node(name, stretch(), [image(DIM, True)] + list(extra), [
        node("Root", rect((0, 0), size), [image(PANEL), pop_animator()], children)], active=active)


def two_state(prefix, handler_on, handler_off, x):
    # The visible On/Off images, each with an invisible press area "Collider".
    return node(prefix + "Set", rect((x, 0), (90, 90)), [], [
        node(prefix + "On", rect((0, 0), (90, 90)), [image(GREEN)], [
            label("Icon", "ON", size=(90, 40), font=22),
            node("Collider", stretch(), [{"type": "GraphicCast", "fields": {}},
                                         {"type": "Button", "fields": {"onClick": handler_off}}])]),
        node(prefix + "Off", rect((0, 0), (90, 90)), [image(GREY)], [
            label("Icon", "OFF", size=(90, 40), font=22),
            node("Collider", stretch(), [{"type": "GraphicCast", "fields": {}},
                                         {"type": "Button", "fields": {"onClick": handler_on}}])], active=False)])


# ------------------------------------------------------------------ pieces

def player_arrow():
    return node("UIPlayerArrow", rect((0, 0), (200, 200)), [{"type": "PlayerArrow", "fields": {"homeScreen": "UIHomeScreen"}}], [
        node("PlayerArrow", rect((0, 0), (36, 24)), [image(GOLD)]),
        node("Root", rect((0, 40), (200, 120)), [], [
            node("PlayerRank", rect((0, 30), (200, 50)), [], [
                node("IconRank", rect((-60, 0), (44, 44)), [image([0.8, 0.55, 0.3, 1], sprite="")]),
                label("TextRankBronze", "Rank 1", (20, 0), (140, 40), 24, [0.90, 0.62, 0.40, 1]),
                label("TextRankSilver", "Rank 1", (20, 0), (140, 40), 24, [0.85, 0.88, 0.95, 1], active=False),
                label("TextRankGold", "Rank 1", (20, 0), (140, 40), 24, GOLD, active=False)]),
            {"template": "Prefabs/UI/PlayerWings", "name": "EffectAngelWing", "active": False},
            node("EffectRespawn", rect((0, -40), (160, 160)), [image([1, 1, 1, 0.35]), {"type": "Animator", "fields": {
                "defaultState": "Burst", "states": [{"name": "Burst", "duration": 0.6, "loop": False, "tracks": [
                    {"property": "scale", "keys": [[0, 0.2], [0.6, 1.6]]},
                    {"property": "alpha", "keys": [[0, 0.8], [0.6, 0]]}]}]}}], active=False)])])


def stage_stats():
    return node("UIStageStats", rect((0, -150), (440, 60), (0.5, 1)), [], [
        node("CurrentStageCircle", rect((-200, 0), (56, 56)), [image(GREEN)]),
        label("TextCurrentStage", "1", (-200, 0), (56, 40), 26),
        node("StageBarBase", rect((0, 0), (320, 18)), [image(BAR_BG)], [
            node("ProgressBar", rect((0, 0), (0, 18), (0, 0.5), (0, 0.5)), [image(GREEN)]),
            node("DivisionLineParent", rect((0, 0), (0, 18), (0, 0.5), (0, 0.5)), [])]),
        node("NextStageCircle", rect((200, 0), (56, 56)), [image(GREY)]),
        label("TextNextStage", "2", (200, 0), (56, 40), 26)], active=False)


def coin_counter():
    return node("UICoins", rect((-20, -20), (230, 56), (1, 1), (1, 1)), [image(DARK)], [
        node("CoinIcon", rect((-88, 0), (36, 36)), [image(GOLD, sprite="")]),
        label("TextStageScore", "0", (18, 0), (170, 44), 30, GOLD, "MiddleRight")])


def offer(name, inner, text_name, key_text, color, y):
    return node(name, rect((0, y), (200, 78), (1, 0.5), (1, 0.5)), [], [
        node("Root", stretch(), [], [
            button(inner, "GameController." + name.replace("UIButton", "Offer"), color, (0, 0), (200, 78), [
                label("AdIcon", "AD", (-76, 0), (44, 30), 18, WHITE),
                label(text_name, key_text, (18, 0), (150, 64), 22)], extra=[pulse_animator()])])], active=False)


def home_screen():
    vib = two_state("ButtonVibration", "UIController.VibrationOn", "UIController.VibrationOff", 0)
    snd = two_state("ButtonSound", "UIController.SoundOn", "UIController.SoundOff", 100)
    return node("UIHomeScreen", stretch(), [], [
        node("UITitle", rect((0, -150), (500, 200), (0.5, 1)), [], [
            label("TextGameName", "Torvelle", (0, 30), (500, 90), 64, WHITE),
            node("Play", rect((0, -100), (500, 100)), [], [
                label("TextCurrentStage", "Stage 1", (0, 0), (400, 60), 40, GOLD, active=False)])]),
        offer("UIButtonDoubleCoin", "ButtonDoubleCoin", "TextDoubleCoin", "Coins x2", ORANGE, 120),
        offer("UIButtonDoubleSize", "ButtonDoubleSize", "TextBigBall", "Big ball", BLUE, 30),
        offer("UIButtonLifeSaver", "ButtonLifeSaver", "TextLifeSaver", "Life saver", PURPLE, -60),
        offer("UIButtonBonusStage", "ButtonSpecialBonus", "TextSpecialBonus", "Bonus stage", GREEN, -150),
        node("UISkinAndOption", rect((0, 0), (0, 0), amin=(0, 0), amax=(1, 1)), [], [
            button("ButtonSkin", "GameController.ShowSkinsLayer", PANEL_LIGHT, (70, -230), (110, 110), [
                node("Icon", rect((0, 12), (56, 56)), [image(WHITE, sprite="")]),
                label("TextBallSkin", "Skins", (0, -38), (106, 30), 20), badge()], anchor=(0, 1)),
            node("UIOptionList", rect((-70, -230), (110, 110), (1, 1)), [
                {"type": "Animator", "fields": {"states": [
                    {"name": "Open", "duration": 0.2, "loop": False, "tracks": [{"property": "scaleY", "keys": [[0, 0.3], [0.2, 1]]}]}]}}], [
                button("ButtonOptions", "UIController.ToggleOptions", PANEL_LIGHT, (0, 0), (110, 110), [
                    node("Icon", rect((0, 12), (56, 56)), [image(WHITE)])]),
                label("TextOption", "Options", (0, -38), (106, 30), 20),
                node("ButtonVibrationSet", rect((0, -115), (90, 90)), [], vib["children"], active=False),
                node("ButtonSoundSet", rect((0, -215), (90, 90)), [], snd["children"], active=False)])]),
        node("TutorialSkin", rect((150, -230), (60, 40), (0, 1)), [image(GOLD), pulse_animator()], active=False),
        label("VersionText", "v", (-10, 10), (200, 30), 18, [1, 1, 1, 0.5], "LowerRight", (1, 0), (1, 0)),
        # The play button is drawn last, over the offers, in the middle of the lower half.
        node("UITitle2", rect((0, 330), (10, 10), (0.5, 0)), [], []),
    ])


def fix_home(home):
    # ButtonPlay lives at UITitle/Play/ButtonPlay but sits low on the screen:
    # UITitle/Play is anchored to the title, so place the button relative to it.
    play = home["children"][0]["children"][1]
    play["children"].append(
        button("ButtonPlay", "GameController.StartPlay", GREEN, (0, -220), (300, 110), [
            label("TextPlay", "Play", (0, 0), (280, 80), 44),
            node("DoubleCoin", rect((0, 70), (200, 44)), [image(ORANGE)], [
                node("Root", stretch(), [], [node("DoubleCoin", stretch(), [], [
                    label("TextDoubleCoin", "Coins x2", (0, 0), (190, 40), 22)])])], active=False)],
               active=False, extra=[pulse_animator()]))
    home["children"] = [c for c in home["children"] if c["name"] != "UITitle2"]
    return home


def upgrade_page(page, title_name, title_key, handler, color, with_gauge=True, active=True):
    kids = [
        node("TextTitle", rect((-80, 70), (300, 44)), [], [
            label(title_name, title_key, (0, 0), (240, 44), 30, WHITE, "MiddleLeft"),
            label("TextBuffNumber", "+0", (150, 0), (80, 40), 24, GREEN, active=False)]),
    ]
    if with_gauge:
        kids.append(node("StatsBar", rect((-80, 10), (300, 50)), [], [
            label("TextCurrentLevel", "1", (-130, 0), (40, 40), 26),
            node("BarBase", rect((0, 0), (200, 20)), [image(BAR_BG)], [
                node("ProgressBar", rect((0, 0), (0, 20), (0, 0.5), (0, 0.5)), [image(color)])]),
            label("TextNextLevel", "2", (130, 0), (40, 40), 26)]))
    else:
        kids.append(label("TextUnitPercentNumber", "0%", (-80, 10), (300, 50), 34, GOLD))
    kids.append(label("TextUpgrade", "Upgrade", (150, 70), (160, 36), 22))
    kids.append(node("ButtonUpgrade", rect((150, 0), (170, 90)), [
        image(color, True), {"type": "Button", "fields": {
            "onClick": handler}},
        {"type": "UpgradeButton", "fields": {}}], [
        node("CoinIcon", rect((-58, 0), (30, 30)), [image(GOLD)]),
        label("TextCoinNeed", "0", (14, 0), (120, 50), 30, GOLD),
        node("Mask", stretch(), [image([1, 1, 1, 0])])]))
    if with_gauge:
        kids.append(node("UIButtonFreeUpgrade", rect((-80, -50), (300, 50)), [], [
            node("Root", stretch(), [], [
                button("ButtonFreeUpgrade", "GameController.Free" + page, ORANGE, (0, 0), (300, 50), [
                    label("TextFree", "Free", (0, 0), (290, 44), 22)])])], active=False))
    return node(page, rect((0, -20), (500, 180)), [], kids, active=active)


def tab(name, title, handler, x, active=True):
    return node(name, rect((x, 70.5), (150, 56), (0.5, 1)), [
        image(PANEL_LIGHT, True), {"type": "Button", "fields": {"onClick": handler}}], [
        node("Icon", rect((-6.2, 24), (30, 30)), [image(WHITE)]),
        label("TextTab", title, (20, -8), (110, 30), 18),
        node("Mask", stretch(), [image([0, 0, 0, 0.35])], active=False),
        badge()], active=active)


def power_up_layer():
    root = node("Root", rect((0, 20), (520, 300), (0.5, 0), (0.5, 0)), [image(PANEL)], [
        tab("TabPower", "Force", "UIController.ShowPowerTab", -160),
        tab("TabResistence", "Resist", "UIController.ShowResistenceTab", 0, active=False),
        tab("TabCoin", "Coins", "UIController.ShowCoinTab", 160, active=False),
        upgrade_page("UpgradePower", "TextPower", "Force", "GameController.BuyUpdateForce", BLUE),
        upgrade_page("UpgradeResistence", "TextResistence", "Resistance", "GameController.BuyUpdateResistance",
                     PURPLE, active=False),
        upgrade_page("UpgradeCoin", "TextCoin", "Coins", "GameController.BuyUpdateCoins", ORANGE, with_gauge=False,
                     active=False),
        node("TutorialPowerUp", rect((150, 70), (60, 40)), [image(GOLD), pulse_animator()], active=False)])
    return node("UIPowerUpLayer", rect((0, 0), (540, 340), (0.5, 0), (0.5, 0)),
                [{"type": "UpgradeTabController", "fields": {}}], [root], active=False)


def play_screen():
    return node("UIPlayScreen", stretch(), [], [
        node("UIPause", rect((50, -70), (80, 80), (0, 1)), [], [
            node("ButtonPause", rect((0, 0), (70, 70)), [image(DARK)], [
                label("Icon", "II", (0, 0), (60, 50), 30),
                node("Collider", stretch(), [{"type": "GraphicCast", "fields": {}},
                                             {"type": "Button", "fields": {"onClick": "GameController.PauseResume"}}])]),
            node("ButtonPlay", rect((0, 0), (70, 70)), [image(GREEN)], [
                label("Icon", ">", (0, 0), (60, 50), 34),
                node("Collider", stretch(), [{"type": "GraphicCast", "fields": {}},
                                             {"type": "Button", "fields": {"onClick": "GameController.PauseResume"}}])],
                 active=False)]),
        node("UIPauseLayer", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (440, 360)), [image(PANEL), pop_animator()], [
                label("TextPaused", "Paused", (0, 110), (400, 70), 48),
                button("UIButtonResumeStage", "GameController.PauseResume", GREEN, (0, 0), (300, 84), [
                    label("TextResume", "Resume", (0, 0), (280, 70), 32)]),
                button("UIButtonRetryStage", "GameController.GoToRetryStage", GREY, (0, -110), (300, 76), [
                    label("TextRetry", "Retry", (0, 0), (280, 64), 28)])])], active=False),
        node("UITutorial", rect((0, 220), (500, 200), (0.5, 0)), [], [
            node("Root", stretch(), [], [
                node("Hand", rect((0, 40), (80, 80)), [image([1, 1, 1, 0.85]), {"type": "Animator", "fields": {
                    "defaultState": "Swipe", "states": [{"name": "Swipe", "duration": 1.6, "loop": True, "tracks": [
                        {"property": "positionX", "keys": [[0, -120], [0.8, 120], [1.6, -120]]}]}]}}]),
                label("TextDrag", "Drag to move", (0, -50), (480, 60), 34)])])], active=False)


def dead_screen():
    return node("UIDeadScreen", stretch(), [image([0, 0, 0, 0.35])], [
        node("UIRetry", rect((0, -60), (480, 420)), [image(PANEL), pop_animator()], [
            label("TextStageCompleted", "Stage failed", (0, 110), (440, 90), 40),
            button("UIButtonRetryStage", "GameController.ShowInterstitialAndRetryStage", GREEN, (0, -80), (320, 100), [
                label("TextRetry", "Retry", (0, 0), (300, 80), 38)])], active=False),
        node("UICountDown", rect((0, -60), (480, 520)), [image(PANEL), pop_animator(), {"type": "CountDownHelper", "fields": {}}], [
            node("CountDownCircle", rect((0, 130), (170, 170)), [image(BAR_BG)], [
                node("Circle", stretch(), [image(ORANGE, type="Filled", fillMethod="Radial360", fillOrigin=2)]),
                node("Inner", rect((0, 0), (130, 130)), [image(PANEL)]),
                label("TextCountDownNumber", "5", (0, 0), (120, 100), 70)]),
            button("UIButtonContinue", "GameController.ShowAdContinue", GREEN, (0, -50), (340, 100), [
                label("AdIcon", "AD", (-140, 0), (44, 30), 18),
                label("TextContinue", "Continue", (20, 0), (280, 80), 36)], extra=[pulse_animator()]),
            button("UIButtonNoThanks", "GameController.ShowIntersitialAndRetryStageForNoThanks", [0, 0, 0, 0], (0, -175),
                   (300, 60), [label("TextNoThanks", "No, thanks", (0, 0), (290, 50), 26, [1, 1, 1, 0.8])],
                   active=False)], active=False),
        node("UITryPowerUp", rect((0, -60), (480, 420)), [image(PANEL), pop_animator()], [
            label("TextPowerUpTitle", "Try an upgrade!", (0, 110), (440, 100), 36),
            button("UIButtonPowerUp", "GameController.ShowPowerUpTutorial", ORANGE, (0, -80), (340, 100), [
                label("TextPowerUp", "Power up", (0, 0), (320, 80), 36)])], active=False)], active=False)


def hint(name, key_text, color):
    return node(name, rect((0, 0), (460, 64)), [], [
        node("Root", stretch(), [image(color)], [
            label("TextNextUpgrade", key_text, (-60, 0), (320, 56), 22, WHITE, "MiddleLeft"),
            node("CoinIcon", rect((120, 0), (26, 26)), [image(GOLD)]),
            label("TextCoinNumber", "0", (180, 0), (100, 50), 24, GOLD)])], active=False)


def complete_screen():
    return node("UICompleteScreen", stretch(), [image([0, 0, 0, 0.35])], [
        node("Root", rect((0, -40), (500, 760)), [pop_animator()], [
            node("Panel", rect((0, 0), (480, 638)), [image(PANEL)]),
            label("TextStageClear", "Stage 1 cleared!", (0, 250), (460, 80), 44, GOLD),
            node("CoinIcon", rect((-90, 170), (48, 48)), [image(GOLD)]),
            label("TextDouble", "+0", (30, 170), (220, 70), 48, GOLD),
            node("UIMapStats", rect((0, 80), (440, 70)), [], [
                node("CurrentStageIcon", rect((-190, 0), (56, 56)), [image(GREEN, sprite="")]),
                node("MapeBarBase", rect((0, 0), (300, 22)), [image(BAR_BG)], [
                    node("ProgressBar", rect((0, 0), (300, 22), (0, 0.5), (0, 0.5)), [image(GREEN)]),
                    label("TextNumber", "0%", (0, 26), (120, 30), 20)]),
                node("NextStageIcon", rect((190, 0), (56, 56)), [image(GREY, sprite="")])]),
            node("NextUpgradeInfo", rect((0, 0), (460, 64)), [], [
                node("Root", stretch(), [], [
                    hint("Power", "Next: force upgrade", BLUE),
                    hint("Resistance", "Next: resistance upgrade", PURPLE),
                    hint("Coin", "Next: coin upgrade", ORANGE)])]),
            button("UIButtonDoubleCoin", "GameController.ShowAdDoubleCoins", ORANGE, (0, -110), (340, 100), [
                label("AdIcon", "AD", (-140, 0), (44, 30), 18),
                label("TextDouble", "Double", (20, 0), (280, 80), 36)], extra=[pulse_animator()]),
            button("UIButtonNoThanks", "GameController.ContinueToNextStageWithOutDouble", [0, 0, 0, 0], (0, -215),
                   (320, 70), [label("TextNoThanks", "No, thanks", (0, 0), (310, 60), 28, [1, 1, 1, 0.85])])])],
        active=False)


def simple_window(name, children, size=(460, 420)):
    return window(name, children, size)


def message_window():
    return window("UIMessageWindow", [
        label("TextTitle", "", (0, 130), (420, 70), 38, GOLD),
        label("TextMessage", "", (0, 20), (420, 140), 28),
        button("ButtonOK", "UIController.HideMessageWindow", GREEN, (0, -130), (240, 80), [
            label("TextOK", "OK", (0, 0), (220, 64), 32)])])


def later_windows():
    # The skin, theme, reward, login-bonus, review and age windows: their roots
    # and the texts bound now; their lists and buttons join with their screens.
    ok = lambda handler, t="TextOK": button("ButtonOK", handler, GREEN, (0, -150), (240, 80), [label(t, "OK", size=(220, 64), font=30)])
    return [
        node("UIThemeScreen", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (500, 800)), [image(PANEL)], [
                label("TextStageSkins", "Stage themes", (0, 350), (460, 70), 38),
                node("SkinUnlocked", rect((0, 300), (200, 40)), [], [label("TextUnlockNumber", "0/0", size=(200, 40), font=26)]),
                button("ButtonClose", "GameController.HideThemeLayer", GREY, (0, -350), (220, 70), [label("TextClose", "X", size=(200, 60))])])],
             active=False),
        node("UISkinScreen", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (500, 800)), [image(PANEL)], [
                label("TextBallSkins", "Ball skins", (0, 350), (460, 70), 38),
                node("SkinUnlocked", rect((0, 300), (200, 40)), [], [label("TextUnlockNumber", "0/0", size=(200, 40), font=26)]),
                label("TextUnlockNext", "Unlock next", (0, -200), (460, 40), 24),
                label("TextGetNow", "Get now", (0, -250), (460, 40), 24),
                button("ButtonUnlock", "GameController.BuyNewSkin", GREEN, (-110, -310), (200, 80), [
                    label("TextCoinNeed", "0", size=(180, 60), font=28, color=GOLD)], extra=[{"type": "UpgradeButton", "fields": {}}]),
                button("ButtonADReward", "GameController.ShowAdFreeSkin", ORANGE, (110, -310), (200, 80), [label("TextAd", "AD", size=(180, 60))]),
                button("ButtonClose", "GameController.HideSkinLayer", GREY, (0, -380), (160, 50), [label("TextClose", "X", size=(150, 44))])])],
             active=False),
        node("UIWelcomeRewardScreen", stretch(), [image(DIM, True)], [
            node("UIComeBackReward", stretch(), [], [node("Root", rect((0, 0), (460, 460)), [image(PANEL)], [
                label("TextTitle", "", (0, 170), (420, 60), 36, GOLD),
                node("PanelInside", rect((0, 40), (400, 160)), [image(PANEL_LIGHT)], [label("TextYouEarned", "", (0, 40), (380, 60), 26)]),
                button("ButtonCollect", "UIController.AcceptWelcomeReward", GREY, (0, -170), (200, 70), [label("TextCollect", "", size=(190, 60))]),
                button("ButtonDouble", "GameController.ShowAdWelcomeReward", ORANGE, (0, -90), (300, 80), [label("TextDouble", "", size=(280, 64))])])]),
            node("UICollectReward", stretch(), [], [node("Root", rect((0, 0), (460, 460)), [image(PANEL)], [
                label("TextTitle", "", (0, 170), (420, 60), 36, GOLD),
                node("PanelInside", rect((0, 40), (400, 160)), [image(PANEL_LIGHT)], [label("TextYouEarned", "", (0, 40), (380, 60), 26)]),
                button("ButtonCollect", "GameController.AcceptWelcomeRewardDouble", GREEN, (0, -150), (240, 80), [label("TextCollect", "", size=(220, 64))])])],
                 active=False)], active=False),
        node("UILoginBonusScreen", stretch(), [image(DIM, True)], [
            node("Root", rect((0, 0), (500, 700)), [image(PANEL)], [
                label("TextTitle", "", (0, 300), (460, 70), 38, GOLD),
                node("Rewards", rect((0, 40), (480, 420)), [], [
                    node("RewardDay%d" % d, rect((-180 + 90 * (d - 1), 0), (84, 160)), [image(PANEL_LIGHT)], [
                        label("TextDay", "", (0, 60), (80, 30), 18)] + (
                        [node("PanelNewTheme", rect((0, -40), (80, 40)), [], [label("TextNewTheme", "", size=(80, 40), font=14)])] if d == 5 else []))
                    for d in range(1, 6)]),
                button("ButtonOK", "UIController.AcceptLoginBonus", GREEN, (0, -280), (240, 80), [label("TextOK", "", size=(220, 64))])])],
             active=False),
        window("UICollectRewardWindow", [
            label("TextTitle", "", (0, 150), (420, 60), 36, GOLD),
            node("PanelInside", rect((0, 30), (400, 140)), [image(PANEL_LIGHT)], [label("TextYouEarned", "", (0, 30), (380, 60), 26)]),
            button("ButtonCollect", "GameController.ContinueToNextStageAfterDouble", GREEN, (0, -150), (240, 80), [label("TextCollect", "", size=(220, 64))])]),
        window("UIReviewWindow", [
            label("TextTitle", "", (0, 150), (420, 60), 36, GOLD),
            label("TextContent", "", (0, 40), (420, 120), 26),
            button("ButtonOK", "GameController.GoToPlayStore", GREEN, (0, -90), (260, 80), [label("TextOK", "", size=(240, 64))]),
            button("ButtonNoThanks", "GameController.HideReviewScreen", GREY, (0, -170), (220, 60), [label("TextNoThanks", "", size=(200, 50))])]),
        window("UIAgeConfirmWindow", [
            label("TextThankYou", "", (0, 160), (420, 50), 32, GOLD),
            label("TextGameName", "", (0, 110), (420, 50), 36),
            label("TextMessage", "", (0, 30), (420, 100), 24),
            node("ButtonChecker", rect((-170, -60), (50, 50)), [image(WHITE, True), {"type": "Button", "fields": {}}]),
            label("TextConfirm", "", (30, -60), (340, 60), 22, WHITE, "MiddleLeft"),
            button("ButtonPlay", "GameController.AgeConfirmPlay", GREEN, (0, -150), (240, 80), [label("TextPlay", "", size=(220, 64))])]),
    ]


def confetti():
    colors = [GOLD, RED, GREEN, BLUE, PURPLE, ORANGE]
    pieces = []
    for i in range(24):
        x = -250 + (i * 97) % 500
        dur = 2.0 + (i % 5) * 0.35
        start = 80 + (i * 53) % 200
        pieces.append(node("Piece%d" % i, rect((x, start), (14, 22), (0.5, 1)), [image(colors[i % len(colors)]), {"type": "Animator", "fields": {
            "defaultState": "Fall", "states": [{"name": "Fall", "duration": dur, "loop": True, "tracks": [
                {"property": "positionY", "keys": [[0, start], [dur, -1300]]},
                {"property": "rotation", "keys": [[0, 0], [dur, 720 if i % 2 else -720]]}]}]}}]))
    return node("EffectConffeti", stretch(), [], pieces, active=False)


def debug_objects():
    return [label("TextFPS", "", (10, -10), (200, 30), 18, [1, 1, 1, 0.6], "UpperLeft", (0, 1), (0, 1), active=False),
            node("UIOptionsLayer", stretch(), [image(DIM, True)], [], active=False)]


def game_ui():
    home = fix_home(home_screen())
    children = [
        player_arrow(),
        stage_stats(),
        home,
        power_up_layer(),
        play_screen(),
        dead_screen(),
        complete_screen(),
        confetti(),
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
            "components": [rect((0, 0), (3, 22), (0, 0.5)), image([1, 1, 1, 0.6])]}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tree in (("GameUI", game_ui()), ("UIDivisionLine", division_line())):
        with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(tree, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
