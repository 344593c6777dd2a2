"""Checks the balance report's figures on a few hand-made stage records."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report  # noqa: E402


def rec(stage, seed, tries, cleared=True, time=30.0, skill="human", asked=12):
    return {"stage": stage, "seed": seed, "skill": skill, "strategy": "buy", "asked": asked,
            "tries": tries, "cleared": cleared, "clearTime": time if cleared else None,
            "coinsEarned": 50 if cleared else None, "coinsHeld": 100, "forceLevel": 2,
            "resistanceLevel": 1, "coinsPercent": 100.0,
            "survival": {"ShyS": [4.0, 6.0], "FriendS": [1.0]}}


class ReportFigures(unittest.TestCase):
    def test_a_stage_counts_first_tries_over_every_run_and_names_the_longest_lasting_kind(self):
        # Seed 1 clears at once, seed 2 on its third try, seed 3 never (stuck there).
        recs = [rec(7, 1, 1), rec(7, 2, 3, time=50.0), rec(7, 3, 8, cleared=False)]
        f = report.stage_figures(recs, runs=4)  # a fourth run never got to stage 7
        self.assertAlmostEqual(f["firstTry"], 0.25)
        self.assertAlmostEqual(f["within3"], 0.5)
        self.assertEqual((f["maxTries"], f["stuck"], f["reached"]), (8, 1, 3))
        self.assertEqual(f["clearTime"], 40.0)
        self.assertEqual(f["longest"][0], ("ShyS", 5.0))

    def test_blocks_count_stages_nobody_reached_as_not_cleared_and_split_bonus_times(self):
        # One run, asked for 12 stages, stuck at stage 11.
        recs = [rec(s, 1, 1, time=10.0 if s % 5 == 0 else 30.0 + s) for s in range(1, 11)]
        recs.append(rec(11, 1, 8, cleared=False))
        blocks = report.blocks(recs)["human/buy"]
        self.assertEqual([(b["from"], b["to"]) for b in blocks], [(1, 10), (11, 12)])
        self.assertAlmostEqual(blocks[0]["firstTry"], 1.0)
        self.assertEqual(blocks[0]["bonusTime"], 10.0)
        self.assertEqual(blocks[0]["normalRange"], [31.0, 39.0])
        self.assertAlmostEqual(blocks[1]["firstTry"], 0.0)
        self.assertEqual(blocks[1]["maxTries"], 8)


if __name__ == "__main__":
    unittest.main()
