#!/usr/bin/env bash
# Screenshots of the lobby, mode select and the loading screen, in English and in the long
# languages, taken under a virtual display (nothing needs a screen of its own):
#
#   scripts/screenshots.sh [OUT_DIR] [LANGUAGE...]      (default build/screenshots, en fr pt)
#
# Per language: lobby-LANG.png (the first start), mode-select-LANG.png (Solo FFA chosen),
# loading-LANG.png (the loading screen on its first frame, with the route's map title) and
# loading-map-LANG.png (after the Solo FFA launcher handed its map over). BRASSWOLD_GAME names
# the game's executable; without it the Release build of run.sh is made and used.
set -euo pipefail

# Inside the virtual display (the script runs itself there), whose screen is the game's window:
# pointer positions are the lobby's own (1280 x 720).
if [[ "${1:-}" == --inside ]]; then
  lang=$2 dir=$BRASSWOLD_SHOTS_DATA/$2 game=$BRASSWOLD_SHOTS_GAME out=$BRASSWOLD_SHOTS_OUT
  "$game" --language "$lang" --data-dir "$dir" --frames 30 --screenshot "$out/lobby-$lang.png"
  "$game" --language "$lang" --data-dir "$dir" --seconds 4 \
    --screenshot "$out/mode-select-$lang.png" &
  game_pid=$!
  sleep 2
  xdotool mousemove 1040 500 click 1  # the mode button above Play
  sleep 0.5
  xdotool mousemove 788 340 click 1   # the Solo FFA card
  wait "$game_pid"
  "$game" --language "$lang" --data-dir "$dir" --mode solo-ffa --frames 1 \
    --screenshot "$out/loading-$lang.png"
  "$game" --language "$lang" --data-dir "$dir" --mode solo-ffa --frames 3 \
    --screenshot "$out/loading-map-$lang.png"
  exit 0
fi

self=$(realpath "$0")
out=$(realpath -m "${1:-build/screenshots}")
game=${BRASSWOLD_GAME:+$(realpath "$BRASSWOLD_GAME")}
cd "$(dirname "$self")/.."
[[ $# -gt 0 ]] && shift
languages=("$@")
[[ ${#languages[@]} -gt 0 ]] || languages=(en fr pt)

scripts/install-deps.sh
if [[ -z "$game" ]]; then
  build_dir=${BRASSWOLD_BUILD_DIR:-build/release}
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRASSWOLD_TESTS=OFF >/dev/null
  cmake --build "$build_dir" --target brasswold >&2
  game=$(realpath "$build_dir/apps/brasswold/brasswold")
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

export BRASSWOLD_SHOTS_GAME=$game BRASSWOLD_SHOTS_OUT=$out BRASSWOLD_SHOTS_DATA=$data
for lang in "${languages[@]}"; do
  xvfb-run -a -s "-screen 0 1280x720x24" "$self" --inside "$lang" 2>"$data/log-$lang" ||
    { cat "$data/log-$lang" >&2; exit 1; }
done
ls "$out"/*.png
