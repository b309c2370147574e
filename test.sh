#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the floor plan of game/, builds everything
# (a warning in product code fails the build) and runs every test. Extra arguments go to CMake (for example
# -DBRASSWOLD_SANITIZE=ON); BRASSWOLD_BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check_format.sh
python3 scripts/check_floors.py
build_dir=${BRASSWOLD_BUILD_DIR:-build/test}
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${BRASSWOLD_BUILD_TYPE:-RelWithDebInfo} -DBRASSWOLD_TESTS=ON -DBRASSWOLD_WERROR=ON "$@"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
