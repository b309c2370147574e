#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build_dir=${BRASSWOLD_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRASSWOLD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target brasswold >&2
exec "$build_dir/apps/brasswold/brasswold" "$@"
