#!/usr/bin/env python3
"""Fails when a source file under src/ includes a layer above its own.

    python3 tools/check_layers.py [SRC_DIR]     (default: the repository's src/)

The layers, lowest first (a folder may include its own layer and the ones below):

  host     platform/ (not its backends): scene objects, clock, physics, render,
           interface widgets, input, audio, the interfaces of the outside services
  backends platform/sdl/, platform/headless/, platform/web/: the window, the
           windowless run and the browser page; sdl/ and headless/ do not include
           each other; web/ is the window backend fitted to a browser and builds
           on sdl/
  base     core/, data/: settings store, save files, translation, data records
  game     arena/, progression/, ui/, ads/, analytics/, notifications/, game/;
           ads/ and analytics/ do not include each other
  app      app/ and main.cpp: the program, the only place that picks and wires
           the backends

Only quoted includes naming a file under SRC_DIR count; system and library
headers are not checked.
"""
import os
import re
import sys

HOST, BACKEND, BASE, GAME, APP = range(5)
LAYER_NAMES = ["host", "backends", "base", "game", "app"]
FOLDERS = [
    ("platform/sdl/", BACKEND), ("platform/headless/", BACKEND), ("platform/web/", BACKEND), ("platform/", HOST),
    ("core/", BASE), ("data/", BASE),
    ("arena/", GAME), ("progression/", GAME), ("ui/", GAME), ("ads/", GAME), ("analytics/", GAME),
    ("notifications/", GAME), ("game/", GAME),
    ("app/", APP), ("main.cpp", APP),
]
# Pairs of folders in one layer that must not include each other (either way).
APART = [("ads/", "analytics/"), ("platform/sdl/", "platform/headless/")]
# Backends that build on another one (the first may include the second).
BUILDS_ON = [("platform/web/", "platform/sdl/")]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(rel):
    for prefix, layer in FOLDERS:
        if rel.startswith(prefix):
            return prefix, layer
    return None, None


def allowed(src_rel, inc_rel):
    src_folder, src_layer = folder_of(src_rel)
    inc_folder, inc_layer = folder_of(inc_rel)
    if src_layer is None or inc_layer is None:
        return "is in no layer (add its folder to tools/check_layers.py)"
    if src_layer == APP:
        return None
    if inc_layer == BACKEND and src_folder != inc_folder and (src_folder, inc_folder) not in BUILDS_ON:
        return "reaches a backend (only app/ picks and wires the backends)"
    if inc_layer > src_layer:
        return "is in a higher layer (%s includes %s)" % (LAYER_NAMES[src_layer], LAYER_NAMES[inc_layer])
    for a, b in APART:
        if {src_folder, inc_folder} == {a, b}:
            return "%s and %s do not include each other" % (a.rstrip("/"), b.rstrip("/"))
    return None


def check(src):
    problems = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                inc = m.group(1)
                if not os.path.isfile(os.path.join(src, inc)):
                    continue
                why = allowed(rel, inc)
                if why:
                    line = text.count("\n", 0, m.start()) + 1
                    problems.append("%s:%d: includes %s, which %s" % (rel, line, inc, why))
    return problems


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    problems = check(src)
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) against the layering (see tools/check_layers.py)" % len(problems))
        return 1
    print("every include points to its own layer or a lower one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
