#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer: scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds build/fuzz with Clang (address and undefined-behaviour sanitizers on), then runs each
# target (all of fuzz/corpus/*/ by default) for SECONDS (default 600), one after the other, at
# low priority. Each starts from its seed corpus, fuzz/corpus/<target>/, and grows a working
# corpus in build/fuzz/corpus/<target>/ that later runs continue from. An input that crashes or
# breaks a property is saved as build/fuzz/crashes/<target>/crash-*; once fixed, copy it into
# fuzz/corpus/<target>/ so the test suite replays it from then on.
#
# BRASSWOLD_FUZZ_FLAGS adds libFuzzer options (for example "-max_len=65536 -jobs=2").
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [[ -z $cxx || -z $cc ]]; then
  echo "fuzz: Clang is missing (scripts/install-deps.sh installs clang-14)" >&2
  exit 1
fi
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_COMPILER="$cc" -DBRASSWOLD_FUZZ=ON -DBRASSWOLD_COMPILE_JOBS=${BRASSWOLD_COMPILE_JOBS:-3} >/dev/null
nice cmake --build "$build" --target "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$work" "$crashes"
  echo "fuzz: $target for ${seconds}s" >&2
  # shellcheck disable=SC2086
  nice "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" ${BRASSWOLD_FUZZ_FLAGS:-} "$work" "fuzz/corpus/$target" || status=1
done
exit $status
