#!/usr/bin/env python3
"""Writes the debug panel of development builds, resources/Prefabs/UI/DebugPanel.json.

The game scene holds one root that instances this template (named "DebugPanel"):
its own canvas, drawn over the game's interface, with a small toggle in the
left edge ("DebugPanel/DebugToggle") that opens a page of buttons
("DebugPanel/DebugButtons/DebugGrid/<Button>") bound to the game controller's
debug commands. Buttons that need an argument carry it in their binding
({"handler": ..., "argument": ...}). In other builds the DebugPanel component
switches the whole tree off when it wakes.

The layout helpers and the palette are the interface generator's
(tools/gen_ui_scene.py), so the panel matches the rest of the game.

Run: python3 tools/gen_debug_panel.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_ui_scene import (DIM, ON_BUTTON, WHITE, button, image, label, node, rect, sliced,  # noqa: E402
                          stretch)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "Prefabs", "UI", "DebugPanel.json")

# (object name, caption, handler, argument or None, button colour). Stage buttons
# with a fixed stage give the 0-based index: "Stage 10" is index 9.
BUTTONS = [
    ("ButtonBuyCoins1000", "Coins +1000", "GameController.BuyCoins", "1000", "orange"),
    ("ButtonBuyCoins100000", "Coins +100000", "GameController.BuyCoins", "100000", "orange"),
    ("ButtonBuySkins1", "Skins +1", "GameController.BuySkins", "0", "purple"),
    ("ButtonBuySkins3", "Skins +3", "GameController.BuySkins", "2", "purple"),
    ("ButtonAllThemes", "All themes", "GameController.AllThemes", None, "purple"),
    ("ButtonNextStage", "Next stage", "GameController.NextStage", None, "green"),
    ("ButtonStagePlus1", "Stage +1", "DebugPanel.GoToStageBy", "1", "blue"),
    ("ButtonStagePlus10", "Stage +10", "DebugPanel.GoToStageBy", "10", "blue"),
    ("ButtonStage1", "Stage 1", "GameController.GoToStage", "0", "blue"),
    ("ButtonStage5", "Stage 5", "GameController.GoToStage", "4", "blue"),
    ("ButtonStage10", "Stage 10", "GameController.GoToStage", "9", "blue"),
    ("ButtonStage50", "Stage 50", "GameController.GoToStage", "49", "blue"),
    ("ButtonRewardVideo", "Reward video", "GameLoader.ShowRewardVideo", None, "green"),
    ("ButtonForceSendAnalytics", "Send analytics", "GameController.ForceSendAnalytics", None, "grey"),
    ("ButtonDeleteAllPrefs", "Delete prefs", "GameController.DeleteAllPrefs", None, "red"),
    ("ButtonResetGame", "Reset game", "GameController.ResetGame", None, "red"),
    ("ButtonDebugOverlay", "FPS overlay", "UIController.ToggleDebugVisibility", None, "grey"),
    ("ButtonHiResShot", "Screenshot", "HighResSS.TakeHiResShot", None, "grey"),
]

CELL = (200, 62)
GAP = (16, 12)
COLUMNS = 2


def grid():
    # Placed by the generator rather than a layout group, so each button sits
    # in its place from the moment the page opens.
    cells = []
    rows = (len(BUTTONS) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * CELL[0] + (COLUMNS - 1) * GAP[0]
    height = rows * CELL[1] + (rows - 1) * GAP[1]
    for i, (name, caption, handler, argument, kind) in enumerate(BUTTONS):
        col, row = i % COLUMNS, i // COLUMNS
        x = -width / 2 + CELL[0] / 2 + col * (CELL[0] + GAP[0])
        y = height / 2 - CELL[1] / 2 - row * (CELL[1] + GAP[1])
        cells.append(button(name, handler, kind, (x, y), CELL, [
            label("DebugCaption", caption, (0, 2), (CELL[0] - 16, CELL[1] - 16), 24, look=ON_BUTTON)],
            argument=argument))
    return node("DebugGrid", rect((0, -70), (width, height), (0.5, 1), (0.5, 1)), [], cells)


def panel():
    rows = (len(BUTTONS) + COLUMNS - 1) // COLUMNS
    height = 70 + rows * CELL[1] + (rows - 1) * GAP[1] + 100
    page = node("DebugPage", rect((0, 0), (460, height)), [sliced("PanelDark", WHITE, 0.75)], [
        label("DebugTitle", "Debug", (0, -36), (300, 50), 32, WHITE, anchor=(0.5, 1)),
        grid(),
        button("ButtonDebugClose", "DebugPanel.Toggle", "grey", (0, 46), (200, 56), [
            label("DebugCaption", "Close", (0, 2), (180, 40), 24, look=ON_BUTTON)], anchor=(0.5, 0)),
    ])
    # The dimmed backdrop takes the presses around the page, so nothing below reacts.
    return node("DebugButtons", stretch(), [image(DIM, True)], [page], active=False)


def toggle():
    # Small and dim: a tool for the team, not part of the game's look.
    return node("DebugToggle", rect((32, 60), (56, 36), (0, 0.5)), [
        image([0.10, 0.11, 0.20, 0.75], True), {"type": "Button", "fields": {"onClick": "DebugPanel.Toggle"}}], [
        label("DebugCaption", "DBG", (0, 0), (52, 30), 18, [1, 1, 1, 0.85])])


def debug_panel():
    return {
        "_comment": "The debug panel of development builds, written by tools/gen_debug_panel.py "
                    "(edit the generator, not this file).",
        "name": "DebugPanel",
        "components": [
            {"type": "RectTransform", "fields": {}},
            {"type": "Canvas", "fields": {"referenceResolution": [540, 960], "matchWidthOrHeight": 0,
                                          "sortingOrder": 100}},
            {"type": "DebugPanel", "fields": {"panel": "DebugButtons"}},
        ],
        "children": [toggle(), panel()],
    }


def main():
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(debug_panel(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
