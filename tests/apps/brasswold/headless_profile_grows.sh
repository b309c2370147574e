#!/usr/bin/env bash
# Two headless matches of one seed on one data directory: the same match both times, and the
# guest profile in the directory's preference file grows by what each paid.
set -euo pipefail
game=$1
data=$2
rm -rf "$data"
fail() {
  echo "headless_profile_grows: $1" >&2
  exit 1
}
field() { # field FILE SECTION KEY
  python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]][sys.argv[3]])" "$@"
}
for run in 1 2; do
  "$game" --headless --mode solo-ffa --seed 4 --json --data-dir "$data" >"$data.$run.json" ||
    fail "run $run exited with status $?"
done
[[ -f $data/preferences.json ]] || fail "no preference file in the data directory"
xp1=$(field "$data.1.json" profile accountXp)
xp2=$(field "$data.2.json" profile accountXp)
paid=$(field "$data.2.json" reward xp)
coins1=$(field "$data.1.json" profile coins)
coins2=$(field "$data.2.json" profile coins)
paidCoins=$(field "$data.2.json" reward coins)
[[ $xp1 -gt 0 ]] || fail "the first match paid no XP"
[[ $xp2 -eq $((xp1 + paid)) ]] || fail "XP went from $xp1 to $xp2, not by the $paid paid"
[[ $coins2 -eq $((coins1 + paidCoins)) ]] || fail "coins went from $coins1 to $coins2"
[[ $(field "$data.1.json" reward xp) -eq $paid ]] || fail "one seed paid two rewards"
stored=$(field "$data/preferences.json" values Brasswold.Progression.v1.AccountXp)
[[ $stored == "{'int': $xp2}" ]] || fail "the file holds account XP $stored, not $xp2"
echo "account XP $xp1 -> $xp2, coins $coins1 -> $coins2"
