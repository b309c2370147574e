#!/usr/bin/env bash
# Starts a match over the shipped assets with two heroes sharing one id: the start must be
# refused (status 1) with the file and the field named, before any match is played.
set -euo pipefail
game=$1
work=$2
assets=$3
rm -rf "$work"
mkdir -p "$work/data"
cp -r "$assets" "$work/assets"
hero=$work/assets/resources/Brasswold/Heroes/Alien.json
sed -i 's/"id": "alien"/"id": "recruit"/' "$hero"

status=0
BRASSWOLD_ASSETS_DIR=$work/assets "$game" --headless --mode annihilation --data-dir "$work/data" \
  >"$work/stdout" 2>"$work/stderr" || status=$?
fail() {
  echo "start_over_broken_assets: $1" >&2
  cat "$work/stderr" >&2
  exit 1
}
[[ $status -eq 1 ]] || fail "the game exited with status $status"
grep -qF "cannot start: $hero: field \"id\": \"recruit\" is already the id of" "$work/stderr" ||
  fail "the message does not name the file and the field"
[[ ! -s $work/stdout ]] || fail "a match was played"
echo "refused: $(cat "$work/stderr")"
