#!/usr/bin/env python3
"""Fails when an include in game/ runs up a floor.

The floor plan is the table in docs/architecture.md whose rows read
`| <floor> | `game/<folder>` | ... |`. A file belongs to the longest planned folder that
contains it (so `game/match/modes` is apart from `game/match`); files directly in `game/`
belong to the `game` row. A file may include files of folders on its own floor or below.

Usage: check_floors.py [ROOT]   (ROOT defaults to the repository holding this script)
Exit status: 0 when every include keeps to the plan, 1 when one does not, 2 on a bad plan.
"""

import os
import re
import sys

PLAN_ROW = re.compile(r"^\|\s*(\d+)\s*\|\s*`(game(?:/[a-z0-9_]+)*)/?`\s*\|")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(game/[^"]+)"')
SOURCES = (".h", ".cpp")


def read_plan(doc_path):
    floors = {}
    with open(doc_path, encoding="utf-8") as doc:
        for line in doc:
            match = PLAN_ROW.match(line)
            if not match:
                continue
            floor, folder = int(match.group(1)), match.group(2)
            if folder in floors and floors[folder] != floor:
                raise ValueError(f"{folder} is planned on floors {floors[folder]} and {floor}")
            floors[folder] = floor
    if not floors:
        raise ValueError(f"no floor plan rows in {doc_path}")
    return floors


def folder_of(path, floors):
    """The longest planned folder holding `path` (a path relative to the root), or None."""
    folder = os.path.dirname(path)
    if folder == "game":
        return folder if folder in floors else None
    # The `game` row holds only the files directly in game/: a file of an unplanned folder
    # must not fall through to it.
    while folder and folder != "game":
        if folder in floors:
            return folder
        folder = os.path.dirname(folder)
    return None


def check(root):
    try:
        floors = read_plan(os.path.join(root, "docs", "architecture.md"))
    except (OSError, ValueError) as error:
        print(f"check_floors: {error}", file=sys.stderr)
        return 2
    problems = []
    for directory, _, files in os.walk(os.path.join(root, "game")):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.relpath(os.path.join(directory, name), root)
            home = folder_of(path, floors)
            if home is None:
                problems.append(f"{path}: its folder is not in the floor plan")
                continue
            with open(os.path.join(root, path), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    there = folder_of(target, floors)
                    if there is None:
                        problems.append(f"{path}:{number}: includes {target}, "
                                        "whose folder is not in the floor plan")
                    elif floors[there] > floors[home]:
                        problems.append(f"{path}:{number}: includes {target} "
                                        f"({there} is on floor {floors[there]}, "
                                        f"{home} on floor {floors[home]})")
    for problem in sorted(problems):
        print(problem)
    if problems:
        print(f"check_floors: {len(problems)} include(s) against the floor plan "
              "in docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    default_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else default_root))
