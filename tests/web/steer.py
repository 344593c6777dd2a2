#!/usr/bin/env python3
"""The balance simulator's quick player (tools/balance/bot.py, skill "fast")
steering one try of a stage in the browser test. It talks to the test over
its standard streams instead of to a headless game: each batch of automation
commands goes out as one JSON array line, and the answers come back as one
JSON array line; the test turns the finger's commands into real touch events
on the page. The last line is the outcome: {"screen": ..., "seconds": ...}.

  python3 tests/web/steer.py SEED MAX_SECONDS
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "balance"))
import bot  # noqa: E402


class PageGame(bot.GameProcess):
    """The automation interface of the game in the page, through the test
    (the headless game's commands, a different way to send them)."""

    def __init__(self):  # no process of its own
        pass

    def send(self, *commands):
        sys.stdout.write(json.dumps(list(commands)) + "\n")
        sys.stdout.flush()
        line = sys.stdin.readline()
        if not line:
            raise SystemExit("the browser test went away")
        return json.loads(line)


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    max_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 90
    player = bot.Player(PageGame(), bot.SKILLS["fast"], random.Random(seed))
    s, seconds, _ = player.play(max_seconds)
    sys.stdout.write(json.dumps({"screen": s["screen"], "seconds": seconds}) + "\n")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
