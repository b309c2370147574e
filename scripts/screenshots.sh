#!/usr/bin/env bash
# Screenshots of every lobby screen, taken under a virtual display (nothing needs a screen of
# its own):
#
#   scripts/screenshots.sh [OUT_DIR] [LANGUAGE...]      (default build/screenshots, en fr pt)
#
# From the game itself, per language: lobby-LANG.png (the first start), mode-select-LANG.png
# (Solo FFA chosen), loading-LANG.png (the loading screen on its first frame, with the route's
# map title) and loading-map-LANG.png (after the Solo FFA launcher handed its map over).
#
# From the lobby's window tests, in English and French (LANG en or fr), the screens a player
# reaches by their buttons and the states only an account reaches (against the tests' own fake
# backend and test wallet, never a real one): lobby-SCREEN-LANG.png for SCREEN lobby,
# mode-select, collection, details, shop-daily, shop-chests, shop-coins, shop-gems, season-pass,
# checkout-gold-pass, checkout-no-wallet, checkout-connecting, checkout-first-connection,
# checkout-offer, settings and language-popup; wallet-STATE-LANG.png for the account panel's
# STATE guest, wallet-unavailable, connecting, choose-profile, synced, delete-prompt, read-only,
# expired and payment-debug; and checkout-VIEW-LANG.png, the checkout dialog's own window test's
# pictures of its views and purchase outcomes.
#
# BRASSWOLD_GAME names the game's executable and BRASSWOLD_LOBBY_SHOTS the lobby's window test
# program (test_lobby_gl); without them the Release build is made (with its tests) and used.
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
shots=${BRASSWOLD_LOBBY_SHOTS:+$(realpath "$BRASSWOLD_LOBBY_SHOTS")}
cd "$(dirname "$self")/.."
[[ $# -gt 0 ]] && shift
languages=("$@")
[[ ${#languages[@]} -gt 0 ]] || languages=(en fr pt)

scripts/install-deps.sh
if [[ -z "$game" || -z "$shots" ]]; then
  build_dir=${BRASSWOLD_BUILD_DIR:-build/release}
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRASSWOLD_TESTS=ON >/dev/null
  cmake --build "$build_dir" --target brasswold test_lobby_gl >&2
  [[ -n "$game" ]] || game=$(realpath "$build_dir/apps/brasswold/brasswold")
  [[ -n "$shots" ]] || shots=$(realpath "$build_dir/tests/game/lobby/test_lobby_gl")
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

export BRASSWOLD_SHOTS_GAME=$game BRASSWOLD_SHOTS_OUT=$out BRASSWOLD_SHOTS_DATA=$data
for lang in "${languages[@]}"; do
  xvfb-run -a -s "-screen 0 1280x720x24" "$self" --inside "$lang" 2>"$data/log-$lang" ||
    { cat "$data/log-$lang" >&2; exit 1; }
done
# The window tests write their pictures where BRASSWOLD_SCREENSHOT_DIR says.
BRASSWOLD_SCREENSHOT_DIR=$out xvfb-run -a -s "-screen 0 1280x720x24" "$shots" >"$data/log-tests" 2>&1 ||
  { cat "$data/log-tests" >&2; exit 1; }
ls "$out"/*.png
