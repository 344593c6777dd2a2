#!/usr/bin/env python3
"""Regenerates every generated resource, in the order the generators depend on.

    python3 tools/gen_all.py                 run the generators (a slow one only when its inputs changed)
    python3 tools/gen_all.py --force         run every generator
    python3 tools/gen_all.py --check         fail when a committed output is stale or hand-edited
    python3 tools/gen_all.py --check --full  the same, regenerating the slow generators too
    python3 tools/gen_all.py --list          print each generator with its inputs and outputs

--check copies tools/ and resources/ into a temporary folder, runs the
generators there and compares what they write with the committed files: a
changed, missing or extra output fails, and so does a committed file in a
generator's output folders that it no longer writes. A slow generator (its
`slow` flag) is not rerun by a plain --check; instead its inputs and outputs
are compared with the fingerprints recorded in tools/gen_all.lock when it last
ran, so an edited input or a hand-edited output is still caught. --full reruns
it as well. (A conflict in tools/gen_all.lock is resolved by running this script.)

To add a generator, append a Generator to GENERATORS after the generators whose
output it reads: its script, the files it reads (globs under the repository)
and the files it writes (globs); then run this script and commit the outputs
and tools/gen_all.lock.
"""
import argparse
import fnmatch
import glob
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOCK = "tools/gen_all.lock"


@dataclass
class Generator:
    script: str                      # under tools/
    inputs: list = field(default_factory=list)   # globs of the files it reads (besides its own script)
    outputs: list = field(default_factory=list)  # globs of the files it writes; it owns every match
    slow: bool = False               # a plain --check compares fingerprints instead of rerunning it
    args: list = field(default_factory=list)


# In run order: a generator comes after every generator whose output it reads.
GENERATORS = [
    Generator("gen_data.py", inputs=["tools/themes.py", "tools/gen_output.py"], outputs=["resources/Data/*.json"]),
    Generator("gen_prefabs.py", inputs=["tools/themes.py"],
              outputs=["resources/Prefabs/Character/**/*.json", "resources/Prefabs/Stage/**/*.json",
                       "resources/Prefabs/Effect/*.json"]),
    Generator("gen_ui_scene.py", inputs=["resources/Data/loginBonus.json"],
              outputs=["resources/Prefabs/UI/GameUI.json", "resources/Prefabs/UI/UIDivisionLine.json",
                       "resources/Prefabs/UI/IconBallSkin.json", "resources/Prefabs/UI/IconBallSkinLock.json",
                       "resources/Prefabs/UI/StageSkin.json", "resources/Prefabs/UI/StageSkinLock.json"]),
    Generator("gen_debug_panel.py", inputs=["tools/gen_ui_scene.py"],
              outputs=["resources/Prefabs/UI/DebugPanel.json"]),
    Generator("gen_audio.py", inputs=["tools/gen_output.py"], outputs=["resources/Audio/*.wav"]),
    Generator("gen_sprites.py", slow=True,
              inputs=["resources/Data/themes.json", "resources/Prefabs/Character/**/*.json",
                      "resources/Prefabs/Stage/**/*.json"],
              outputs=["resources/Textures/UI/**/*.png"]),
]


def expand(root, patterns):
    """Files under root matching any of the globs, as sorted '/'-separated relative paths."""
    found = set()
    for pattern in patterns:
        for path in glob.glob(os.path.join(root, pattern), recursive=True):
            if os.path.isfile(path):
                found.add(os.path.relpath(path, root).replace(os.sep, "/"))
    return sorted(found)


def owned(gen, rel):
    return any(fnmatch.fnmatchcase(rel, p) or fnmatch.fnmatchcase(rel, p.replace("**/", "")) for p in gen.outputs)


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def fingerprint(root, gen):
    inputs = ["tools/" + gen.script] + expand(root, gen.inputs)
    return {
        "inputs": {rel: digest(os.path.join(root, rel)) for rel in inputs},
        "outputs": {rel: digest(os.path.join(root, rel)) for rel in expand(root, gen.outputs)},
    }


def read_lock(root):
    try:
        with open(os.path.join(root, LOCK), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def write_lock(root, lock):
    path = os.path.join(root, LOCK)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(lock, f, indent=1, sort_keys=True)
        f.write("\n")
    os.replace(path + ".tmp", path)


def run(root, gen):
    """Runs one generator in the tree at root; returns the files it wrote (new or rewritten)."""
    before = {}
    for dirpath, _, files in os.walk(os.path.join(root, "resources")):
        for name in files:
            path = os.path.join(dirpath, name)
            before[path] = os.stat(path).st_mtime_ns
    result = subprocess.run([sys.executable, os.path.join(root, "tools", gen.script)] + gen.args,
                            cwd=root, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("%s failed:\n%s" % (gen.script, result.stderr))
    written = set()
    for dirpath, _, files in os.walk(os.path.join(root, "resources")):
        for name in files:
            path = os.path.join(dirpath, name)
            if before.get(path) != os.stat(path).st_mtime_ns:
                written.add(os.path.relpath(path, root).replace(os.sep, "/"))
    return written


def stray_writes(gen, written):
    return ["%s wrote %s, which none of its output globs names (register it in tools/gen_all.py)" % (gen.script, rel)
            for rel in sorted(written) if not owned(gen, rel)]


def generate(force):
    lock = read_lock(ROOT)
    problems = []
    for gen in GENERATORS:
        if gen.slow and not force and lock.get(gen.script) == fingerprint(ROOT, gen):
            print("%-20s up to date" % gen.script)
            continue
        print("%-20s running" % gen.script, flush=True)
        # Outputs it no longer writes are removed, so a dropped resource does not linger.
        for rel in expand(ROOT, gen.outputs):
            os.utime(os.path.join(ROOT, rel), ns=(0, 0))
        written = run(ROOT, gen)
        problems += stray_writes(gen, written)
        for rel in expand(ROOT, gen.outputs):
            if rel not in written:
                os.remove(os.path.join(ROOT, rel))
                print("  removed %s (no longer generated)" % rel)
        if gen.slow:
            lock[gen.script] = fingerprint(ROOT, gen)
    write_lock(ROOT, lock)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def check(full):
    lock = read_lock(ROOT)
    problems = []
    with tempfile.TemporaryDirectory(prefix="gen_all-") as tmp:
        for top in ("tools", "resources"):
            shutil.copytree(os.path.join(ROOT, top), os.path.join(tmp, top),
                            ignore=shutil.ignore_patterns("__pycache__"))
        for gen in GENERATORS:
            committed = expand(ROOT, gen.outputs)
            if gen.slow and not full:
                # Fingerprints from the committed tree: the inputs it was last run on, the outputs it wrote.
                if lock.get(gen.script) != fingerprint(ROOT, gen):
                    problems.append("%s: inputs or outputs differ from its last run (run python3 tools/gen_all.py)"
                                    % gen.script)
                continue
            for rel in committed:
                os.utime(os.path.join(tmp, rel), ns=(0, 0))
            written = run(tmp, gen)
            problems += stray_writes(gen, written)
            for rel in sorted(set(committed) | written):
                if not owned(gen, rel):
                    continue
                if rel not in written:
                    problems.append("%s: committed but no longer generated by %s" % (rel, gen.script))
                elif rel not in committed:
                    problems.append("%s: generated by %s but not committed" % (rel, gen.script))
                elif digest(os.path.join(tmp, rel)) != digest(os.path.join(ROOT, rel)):
                    problems.append("%s: differs from what %s writes (stale or edited by hand)" % (rel, gen.script))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("generated resources are out of date: run python3 tools/gen_all.py and commit the result",
              file=sys.stderr)
        return 1
    print("generated resources are up to date (%d generators%s)"
          % (len(GENERATORS), "" if full else ", slow ones by fingerprint"))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    ap.add_argument("--full", action="store_true", help="with --check: rerun the slow generators too")
    ap.add_argument("--force", action="store_true", help="run every generator, changed inputs or not")
    ap.add_argument("--list", action="store_true", help="print the generators, their inputs and outputs")
    args = ap.parse_args()
    if args.list:
        for gen in GENERATORS:
            print("tools/%s%s\n  reads:  %s\n  writes: %s" % (gen.script, " (slow)" if gen.slow else "",
                                                           ", ".join(gen.inputs) or "-", ", ".join(gen.outputs)))
        return 0
    return check(args.full) if args.check else generate(args.force)


if __name__ == "__main__":
    sys.exit(main())
