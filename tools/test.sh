#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the debug build, the
# same tests under AddressSanitizer + UndefinedBehaviorSanitizer, and a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
jobs=$(nproc)
# Rendering tests (the render smoke test, the window backend's) use SDL's
# offscreen video driver and the dummy sound driver: no X server, no sound card.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "== debug build and tests"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

echo "== sanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets (short runs)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  bash fuzz/run-all.sh build/fuzz "${FUZZ_SECONDS:-20}"
fi
