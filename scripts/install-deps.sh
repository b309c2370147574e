#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, and only those that
# are missing: a machine that has them all hears nothing and waits for nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  clang-14 libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libbullet-dev
  libopenal-dev libsndfile1-dev
  libfreetype-dev fonts-dejavu-core libimgui-dev
  libglm-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev libicu-dev libpng-dev libzip-dev
  libsodium-dev
  xvfb xauth libgl1-mesa-dri xdotool
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: missing packages (${missing[*]}) and no sudo to install them" >&2; exit 1; }
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
