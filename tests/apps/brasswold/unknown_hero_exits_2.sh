#!/bin/sh
# An unknown hero is refused alike headless and in a window: the same words, exit status 2,
# before any window opens.
# usage: unknown_hero_exits_2.sh BRASSWOLD DATA_DIR
set -u
game=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
status=0
for run in "--headless" ""; do
  # shellcheck disable=SC2086
  "$game" $run --mode solo-ffa --hero nobody --data-dir "$data" >"$data/out" 2>"$data/err"
  code=$?
  if [ "$code" -ne 2 ]; then
    echo "brasswold $run: exit status $code, expected 2"
    status=1
  fi
  if [ "$(cat "$data/err")" != 'brasswold: unknown hero "nobody" (--list-heroes shows them)' ]; then
    echo "brasswold $run said:"
    cat "$data/err"
    status=1
  fi
done
exit $status
