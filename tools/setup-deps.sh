#!/usr/bin/env bash
# Installs with apt whatever the build, the game and the tests need and this
# machine lacks. Safe to run again: it does nothing when everything is there.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang pkg-config libclang-rt-14-dev
  libsdl2-dev libbox2d-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libtweeny-dev
  libgles-dev libegl-dev libfreetype-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-core fonts-droid-fallback python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
