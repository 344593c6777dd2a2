#!/usr/bin/env python3
"""The balance simulator: plays the stages with player bots and prints the curve.

    python3 tools/balance/simulate.py [--exe build/release/torvelle] [--stages 60]
        [--seeds 6] [--skills human,fast] [--strategies buy,none] [--jobs 5]
        [--out build/balance] [--plot docs/balance.png] [--from-results FILE]

Each run is one bot (skill, buying strategy, seed) on a fresh data folder,
from stage 1 until it has played --stages stages or is stuck (no clear in
--max-tries tries). --keep-save STAGES:FOLDER keeps a copy of the first
seed's save as it reaches each of the STAGES; --from-save starts every run from such a
copy, so a stretch of stages can be played by many runs cheaply. Runs go in
parallel: --jobs games at a time, driven by threads of this one process.
Every finished stage is appended to OUT/results.jsonl; the table goes to
stdout and OUT/table.txt, the figures per block of ten stages to
OUT/blocks.json and OUT/blocks.md, and the plot (clear rate and clear time
by stage, one line per skill) to --plot. --from-results redraws the table
and the plot from an earlier results file without playing.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import bot  # noqa: E402
import report  # noqa: E402


def play_one(args, skill, strategy, seed, sink, lock):
    data = tempfile.mkdtemp(prefix="torvelle-balance-")
    if args.from_save:
        shutil.copytree(args.from_save, data, dirs_exist_ok=True)
    keep_at = None
    if args.keep_save and seed == args.first_seed:
        stages, folder = args.keep_save.split(":", 1)
        keep_at = {int(n): os.path.join(folder, "%s-%s-%s" % (skill, strategy, n)) for n in stages.split(",")}
    try:
        kinds = bot.KindNames(os.path.join(args.resources, "Data", "balls.json"))
        buttons = bot.Buttons(os.path.join(args.resources, "Prefabs", "UI", "GameUI.json"))
        campaign = bot.Campaign(args.exe, data, seed, skill, strategy, kinds, buttons,
                                resources=args.resources,
                                max_tries=args.max_tries, try_seconds=args.try_seconds)

        def on_stage(rec):
            rec.update({"skill": skill, "strategy": strategy, "seed": seed, "asked": args.stages})
            with lock:
                sink.write(json.dumps(rec) + "\n")
                sink.flush()

        results, stuck = campaign.run(args.stages, on_stage, keep_at)
        return skill, strategy, seed, len(results), stuck
    finally:
        shutil.rmtree(data, ignore_errors=True)


DEFAULT_RESOURCES = os.path.join(ROOT, "resources")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "torvelle"))
    ap.add_argument("--resources", default=DEFAULT_RESOURCES)
    ap.add_argument("--stages", type=int, default=60)
    ap.add_argument("--seeds", type=int, default=6)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--skills", default="human,fast")
    ap.add_argument("--strategies", default="buy,none")
    ap.add_argument("--none-skills", default="human",
                    help="skills that also play without buying (the strategy 'none')")
    ap.add_argument("--jobs", type=int, default=5, help="games at a time (at most 6 processes with this one)")
    ap.add_argument("--max-tries", type=int, default=8)
    ap.add_argument("--try-seconds", type=float, default=180)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "balance"))
    ap.add_argument("--plot", default=None, help="PNG to draw (default OUT/balance.png)")
    ap.add_argument("--from-results", default=None)
    ap.add_argument("--keep-save", default=None, metavar="STAGES:FOLDER",
                    help="the first seed's run copies its save, as it reaches a STAGE (n or n,m,...), to FOLDER/SKILL-STRATEGY-STAGE")
    ap.add_argument("--from-save", default=None, metavar="FOLDER",
                    help="every run starts from a copy of this save (one --keep-save made) instead of stage 1")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    plot = args.plot or os.path.join(args.out, "balance.png")

    if args.from_results:
        results_file = args.from_results
    else:
        if not os.access(args.exe, os.X_OK):
            sys.exit("no game at %s: build it first (cmake --preset release && cmake --build --preset release)" % args.exe)
        jobs = max(1, min(args.jobs, 5))
        results_file = os.path.join(args.out, "results.jsonl")
        runs = []
        for skill in args.skills.split(","):
            for strategy in args.strategies.split(","):
                if strategy == "none" and skill not in args.none_skills.split(","):
                    continue
                for seed in range(args.first_seed, args.first_seed + args.seeds):
                    runs.append((skill, strategy, seed))
        lock = threading.Lock()
        started = time.time()
        with open(results_file, "w") as sink, concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            futures = [pool.submit(play_one, args, sk, st, seed, sink, lock) for sk, st, seed in runs]
            for f in concurrent.futures.as_completed(futures):
                skill, strategy, seed, played, stuck = f.result()
                print("  %-6s %-4s seed %2d: %2d stages%s (%.0f s)" % (
                    skill, strategy, seed, played, ", stuck at %d" % stuck if stuck else "",
                    time.time() - started), file=sys.stderr, flush=True)

    records = report.load(results_file)
    table = report.table(records)
    blocks = report.blocks(records)
    print(table)
    with open(os.path.join(args.out, "table.txt"), "w") as f:
        f.write(table + "\n")
    with open(os.path.join(args.out, "blocks.json"), "w") as f:
        json.dump(blocks, f, indent=1)
    with open(os.path.join(args.out, "blocks.md"), "w") as f:
        f.write(report.markdown(records))
    if report.plot(records, plot):
        print("plot: " + os.path.relpath(plot, os.getcwd()))


if __name__ == "__main__":
    main()
