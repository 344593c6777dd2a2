"""Tables and the plot of the balance simulator, from its per-stage records.

A record is one stage of one run (skill, strategy, seed): tries, whether it
was cleared and in how long, coins held before buying and earned on the
clear, upgrade levels it played with and how long each enemy kind lasted.
"""
import collections
import json
import os
import statistics
import subprocess
import sys
import tempfile


def load(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def groups(records):
    """(skill, strategy) -> stage -> [records]."""
    out = collections.defaultdict(lambda: collections.defaultdict(list))
    for r in records:
        out[(r["skill"], r["strategy"])][r["stage"]].append(r)
    return out


def runs_reaching(records):
    """(skill, strategy) -> number of runs."""
    seeds = collections.defaultdict(set)
    for r in records:
        seeds[(r["skill"], r["strategy"])].add(r["seed"])
    return {k: len(v) for k, v in seeds.items()}


def asked(records):
    """How many stages the runs were asked to play."""
    return max(r.get("asked", r["stage"]) for r in records)


def stage_figures(recs, runs):
    """Figures of one stage over the runs; a run that got stuck earlier counts as not reaching it."""
    first = sum(1 for r in recs if r["cleared"] and r["tries"] == 1)
    cleared = [r for r in recs if r["cleared"]]
    survival = collections.defaultdict(list)
    for r in recs:
        for kind, times in r["survival"].items():
            survival[kind].extend(times)
    longest = sorted(survival.items(), key=lambda kv: -statistics.mean(kv[1]))[:2]
    return {
        "reached": len(recs),
        "runs": runs,
        "firstTry": first / runs if runs else 0.0,
        "within3": sum(1 for r in cleared if r["tries"] <= 3) / runs if runs else 0.0,
        "maxTries": max((r["tries"] for r in recs), default=0),
        "stuck": sum(1 for r in recs if not r["cleared"]),
        "clearTime": statistics.median([r["clearTime"] for r in cleared]) if cleared else None,
        "coinsEarned": statistics.median([r["coinsEarned"] for r in cleared]) if cleared else None,
        "coinsHeld": statistics.median([r["coinsHeld"] for r in recs]),
        "force": statistics.median([r["forceLevel"] for r in recs]),
        "resistance": statistics.median([r["resistanceLevel"] for r in recs]),
        "coinsPercent": statistics.median([r["coinsPercent"] for r in recs]),
        "longest": [(k, round(statistics.mean(v), 1)) for k, v in longest],
    }


def table(records):
    lines = []
    runs = runs_reaching(records)
    for (skill, strategy), stages in sorted(groups(records).items()):
        n = runs[(skill, strategy)]
        lines.append("")
        lines.append("== skill %s, buying %s, %d runs" % (skill, strategy, n))
        lines.append("stage reach 1st-try <=3  max stuck  time(s) earned  held  F  R  coin%  longest-lasting kinds (mean s)")
        for stage in sorted(stages):
            f = stage_figures(stages[stage], n)
            longest = ", ".join("%s %.0f" % kv for kv in f["longest"])
            lines.append("%5d%s %5d %6.0f%% %4.0f%% %4d %5d %8s %6s %5.0f %2.0f %2.0f %5.0f  %s" % (
                stage, "b" if stage % 5 == 0 else " ", f["reached"], 100 * f["firstTry"], 100 * f["within3"],
                f["maxTries"], f["stuck"], "%.1f" % f["clearTime"] if f["clearTime"] is not None else "-",
                "%.0f" % f["coinsEarned"] if f["coinsEarned"] is not None else "-", f["coinsHeld"],
                f["force"], f["resistance"], f["coinsPercent"], longest))
        lines.append("block   1st-try  <=3  max  normal clear s (median, min-max of stage medians)  bonus s")
        for b in blocks_of(stages, n, asked(records)):
            lines.append("%2d-%-3d %6.0f%% %5.0f%% %4d   %5s (%s)   %s" % (
                b["from"], b["to"], 100 * b["firstTry"], 100 * b["within3"], b["maxTries"],
                "%.1f" % b["normalTime"] if b["normalTime"] is not None else "-",
                "%.0f-%.0f" % tuple(b["normalRange"]) if b["normalRange"] else "-",
                "%.1f" % b["bonusTime"] if b["bonusTime"] is not None else "-"))
    return "\n".join(lines)


def blocks_of(stages, runs, asked, size=10):
    """Figures per block of ten stages; a stage that a run never reached counts
    as not cleared in that run."""
    out = []
    for start in range(1, asked + 1, size):
        end = min(asked, start + size - 1)
        count = end - start + 1
        figs = [(s, stage_figures(stages[s], runs)) for s in range(start, end + 1) if s in stages]
        normal = [f["clearTime"] for s, f in figs if s % 5 and f["clearTime"] is not None]
        bonus = [f["clearTime"] for s, f in figs if s % 5 == 0 and f["clearTime"] is not None]
        out.append({
            "from": start, "to": end,
            "firstTry": sum(f["firstTry"] for _, f in figs) / count,
            "within3": sum(f["within3"] for _, f in figs) / count,
            "maxTries": max((f["maxTries"] for _, f in figs), default=0),
            "lowestFirstTry": min([(f["firstTry"], s) for s, f in figs] +
                                  [(0.0, s) for s in range(start, end + 1) if s not in stages])[::-1],
            "normalTime": statistics.median(normal) if normal else None,
            "normalRange": [min(normal), max(normal)] if normal else None,
            "bonusTime": statistics.median(bonus) if bonus else None,
        })
    return out


def markdown(records):
    """The figures per block of ten stages as Markdown tables, one per player."""
    runs = runs_reaching(records)
    out = []
    for (skill, strategy), stages in sorted(groups(records).items()):
        last_reached = max(stages)
        out.append("**%s, %s** (%d runs; furthest stage reached: %d)\n" % (
            skill, "buying upgrades as affordable" if strategy == "buy" else "no upgrades", runs[(skill, strategy)],
            last_reached))
        out.append("| stages | first-try clear | lowest stage | cleared within 3 tries | most tries | normal clear (median s; stage medians) | bonus clear (median s) |")
        out.append("|---|---|---|---|---|---|---|")
        for b in blocks_of(stages, runs[(skill, strategy)], asked(records)):
            out.append("| %d-%d | %.0f %% | %.0f %% (%d) | %.0f %% | %d | %s | %s |" % (
                b["from"], b["to"], 100 * b["firstTry"], 100 * b["lowestFirstTry"][1], b["lowestFirstTry"][0],
                100 * b["within3"], b["maxTries"],
                "%.0f (%.0f-%.0f)" % (b["normalTime"], *b["normalRange"]) if b["normalTime"] is not None else "-",
                "%.0f" % b["bonusTime"] if b["bonusTime"] is not None else "-"))
        out.append("")
    return "\n".join(out)


def blocks(records):
    runs = runs_reaching(records)
    return {"%s/%s" % k: blocks_of(v, runs[k], asked(records)) for k, v in sorted(groups(records).items())}


# The stage list's last record (tools/gen_data.py STAGE_COUNT).
LAST_RECORD = 60


def plot(records, path, stages_total=None):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        # Debian's python3-matplotlib belongs to the system's interpreter.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
                f.write("".join(json.dumps(r) + "\n" for r in records))
            try:
                done = subprocess.run([system, os.path.abspath(__file__), f.name, path]).returncode == 0
            finally:
                os.unlink(f.name)
            if done:
                return True
        print("no matplotlib (Debian: apt-get install python3-matplotlib): the plot is not drawn")
        return False
    runs = runs_reaching(records)
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(11, 7.5), sharex=True)
    last = stages_total or asked(records)
    for (skill, strategy), stages in sorted(groups(records).items()):
        n = runs[(skill, strategy)]
        xs = list(range(1, last + 1))
        rate = [100 * stage_figures(stages[s], n)["firstTry"] if s in stages else 0 for s in xs]
        label = "%s%s (%d runs)" % (skill, "" if strategy == "buy" else ", no upgrades", n)
        style = "-" if strategy == "buy" else ":"
        line, = top.plot(xs, rate, style, marker=".", label=label)
        normal = [(s, stage_figures(stages[s], n)["clearTime"]) for s in xs if s in stages and s % 5]
        normal = [(s, t) for s, t in normal if t is not None]
        if normal and strategy == "buy":
            bottom.plot([s for s, _ in normal], [t for _, t in normal], style, marker=".", color=line.get_color(),
                        label=label)
            bonus = [(s, stage_figures(stages[s], n)["clearTime"]) for s in xs if s in stages and s % 5 == 0]
            bonus = [(s, t) for s, t in bonus if t is not None]
            bottom.plot([s for s, _ in bonus], [t for _, t in bonus], "x", color=line.get_color())
    top.axhline(85, color="grey", lw=0.8, ls="--")
    top.set_ylabel("first-try clear rate (%)")
    top.set_ylim(-3, 103)
    top.legend(loc="lower left", fontsize=8)
    top.grid(alpha=0.3)
    bottom.axhspan(20, 60, color="green", alpha=0.07)
    bottom.set_ylabel("clear time (s, median)\n(x: bonus stages)")
    bottom.set_xlabel("stage")
    bottom.grid(alpha=0.3)
    bottom.legend(loc="upper left", fontsize=8)
    for ax in (top, bottom):
        for b in range(10, last, 10):
            ax.axvline(b + 0.5, color="grey", lw=0.5)
        if last > LAST_RECORD:
            # Past the last record the game replays its late block, stronger each time.
            ax.axvspan(LAST_RECORD + 0.5, last + 0.5, color="orange", alpha=0.06)
    if last > LAST_RECORD:
        top.text(LAST_RECORD + 1, 2, "stages 41-60 replayed, enemies still growing", fontsize=8, color="grey")
    fig.suptitle("Torvelle difficulty curve: simulated players, stages 1-%d" % last)
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)
    return True


if __name__ == "__main__":
    # report.py RESULTS.jsonl PLOT.png: draws the plot of a results file.
    sys.exit(0 if plot(load(sys.argv[1]), sys.argv[2]) else 1)
