#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it.
# Extra arguments go to the game (for example --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/torvelle "$@"
