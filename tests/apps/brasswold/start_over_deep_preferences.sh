#!/usr/bin/env bash
# Starts the game over a preference file nested 200,000 levels deep: it must start, warn, and
# move the file aside whole instead of overflowing the stack on every start.
set -euo pipefail
game=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
levels=200000
{
  printf '{"version":1,"values":{"deep":'
  head -c "$levels" /dev/zero | tr '\0' '['
  head -c "$levels" /dev/zero | tr '\0' ']'
  printf '}}'
} >"$data/preferences.json"
size=$(stat -c %s "$data/preferences.json")

status=0
"$game" --headless --frames 30 --data-dir "$data" 2>"$data/stderr" || status=$?
fail() {
  echo "start_over_deep_preferences: $1" >&2
  cat "$data/stderr" >&2
  exit 1
}
[[ $status -eq 0 ]] || fail "the game exited with status $status"
grep -q 'nested deeper than .*moved to' "$data/stderr" || fail "no warning about the file"
aside=("$data"/preferences.json.corrupt-*)
[[ -f ${aside[0]} ]] || fail "the file was not moved aside"
[[ $(stat -c %s "${aside[0]}") -eq $size ]] || fail "the file moved aside is not whole"
echo "started; warned; moved to ${aside[0]##*/}"
