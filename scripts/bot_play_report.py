#!/usr/bin/env python3
"""Plays seeded headless bots matches of every mode and reports how the bots moved.

The figures are the match runner's own (--json): the longest time any bot wanted to move yet
stayed within half a metre of one spot, and the time bots spent retreating to reload against
the time they spent fighting (a target in sight and weapon range: shooting, between shots and
while the magazine refills) and the frames they held fire. Exits 1 when a bot stood stuck
longer than the limit or when a mode's bots spent longer retreating than fighting.

usage: bot_play_report.py BRASSWOLD [--seeds A..B] [--modes m1,m2] [--limit S] [--jobs N]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

MODES = ["annihilation", "reactor-rush", "solo-ffa", "battle-royale"]


def play(game, mode, seed, data_root):
    data = os.path.join(data_root, f"{mode}-{seed}")
    run = subprocess.run(
        [game, "--headless", "--mode", mode, "--seed", str(seed), "--json", "--data-dir", data],
        capture_output=True, text=True, check=False)
    if not run.stdout.strip():
        return mode, seed, None, run.stderr.strip()
    return mode, seed, json.loads(run.stdout), ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("--seeds", default="1..50")
    parser.add_argument("--modes", default=",".join(MODES))
    parser.add_argument("--limit", type=float, default=4.0)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    first, last = (int(x) for x in args.seeds.split(".."))
    modes = args.modes.split(",")

    failures = 0
    with tempfile.TemporaryDirectory(prefix="bot-play-report-") as data_root:
        jobs = [(m, s) for m in modes for s in range(first, last + 1)]
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda j: play(args.game, j[0], j[1], data_root), jobs))

    print(f"{'mode':<14}{'matches':>8}{'worst stuck s':>15}  {'worst match':<28}"
          f"{'retreat s':>10}{'fighting s':>11}{'firing s':>10}")
    for mode in modes:
        worst, where, retreat, fighting, firing, played = 0.0, "", 0.0, 0.0, 0.0, 0
        for m, seed, result, error in results:
            if m != mode:
                continue
            if result is None:
                print(f"{mode} seed {seed}: no result: {error}", file=sys.stderr)
                failures += 1
                continue
            played += 1
            stuck = result["longestStuck"]
            if stuck["seconds"] > worst:
                worst, where = stuck["seconds"], f"seed {seed} {stuck['combatant']}"
            for c in result["combatants"]:
                play_figures = c.get("play")
                if play_figures:
                    retreat += play_figures["reloadRetreatSeconds"]
                    fighting += play_figures["fightingSeconds"]
                    firing += play_figures["firingSeconds"]
        print(f"{mode:<14}{played:>8}{worst:>15.2f}  {where:<28}{retreat:>10.1f}"
              f"{fighting:>11.1f}{firing:>10.1f}")
        if worst > args.limit or retreat > fighting:
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
