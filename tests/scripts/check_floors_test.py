#!/usr/bin/env python3
"""The floor check on small trees: it must refuse an include that runs up a floor."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check_floors.py")

PLAN = textwrap.dedent("""\
    # Architecture

    | floor | folder | holds |
    |---|---|---|
    | 0 | `game/common` | vocabulary |
    | 1 | `game/combat` | health |
    | 1 | `game/vfx` | effects |
    | 2 | `game/match` | the match |
    | 3 | `game/match/modes` | the rule sets |
    | 4 | `game` | registration |
    """)


class CheckFloors(unittest.TestCase):
    def tree(self, files, plan=PLAN):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root], check=True))
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w") as doc:
            doc.write(plan)
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as source:
                source.write(text)
        return root

    def run_check(self, root):
        result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_includes_on_the_same_floor_or_below_pass(self):
        root = self.tree({
            "game/common/types.h": "#pragma once\n",
            "game/combat/health.h": '#include "game/common/types.h"\n#include "game/vfx/pool.h"\n',
            "game/vfx/pool.h": '#include "game/combat/health.h"\n',
            "game/match/modes/rules.cpp": '#include "game/match/controller.h"\n',
            "game/match/controller.h": '#include "engine/core/component.h"\n#include <vector>\n',
            "game/game.cpp": '#include "game/match/modes/rules.h"\n',
        })
        self.assertEqual(self.run_check(root), (0, ""))

    def test_an_include_up_a_floor_fails_and_names_the_line(self):
        root = self.tree({
            "game/match/controller.cpp": '#include "game/common/types.h"\n'
                                         '  #  include "game/match/modes/rules.h"\n',
            "game/combat/health.cpp": '// one line before\n#include "game/match/controller.h"\n',
        })
        status, out = self.run_check(root)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), [
            "game/combat/health.cpp:2: includes game/match/controller.h "
            "(game/match is on floor 2, game/combat on floor 1)",
            "game/match/controller.cpp:2: includes game/match/modes/rules.h "
            "(game/match/modes is on floor 3, game/match on floor 2)",
        ])

    def test_a_folder_outside_the_plan_fails(self):
        root = self.tree({
            "game/lobby/screen.cpp": '#include "game/common/types.h"\n',
            "game/combat/health.cpp": '#include "game/nowhere/thing.h"\n',
        })
        status, out = self.run_check(root)
        self.assertEqual(status, 1)
        self.assertIn("game/lobby/screen.cpp: its folder is not in the floor plan", out)
        self.assertIn("game/combat/health.cpp:1: includes game/nowhere/thing.h, "
                      "whose folder is not in the floor plan", out)

    def test_a_plan_that_places_a_folder_twice_or_nowhere_is_refused(self):
        twice = PLAN + "| 5 | `game/combat` | again |\n"
        self.assertEqual(self.run_check(self.tree({}, plan=twice))[0], 2)
        self.assertEqual(self.run_check(self.tree({}, plan="# no table\n"))[0], 2)


if __name__ == "__main__":
    unittest.main()
