#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it.
# Extra arguments go to the game (for example --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
# The same build as the test run's release check: the game and its benchmarks, not the tests.
cmake --preset release -DTORVELLE_TESTS=OFF >/dev/null
cmake --build --preset release
exec ./build/release/torvelle "$@"
