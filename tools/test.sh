#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#  0. the generated resources match their generators (tools/gen_all.py --check);
#  1. the gcc release build that tools/play.sh makes (the game, the benchmarks);
#  2. one clang build for the tests and the fuzz targets, with AddressSanitizer
#     and UndefinedBehaviorSanitizer;
#  3. each fuzz target a short while from its seeds;
#  4. the browser build, played in headless Chromium (tools/web.sh test);
#  5. every test (CTest's summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
jobs=$(nproc)
# Rendering tests (the render smoke test, the window backend's) use SDL's
# offscreen video driver and the dummy sound driver: no X server, no sound card.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "== generated resources"
python3 tools/gen_all.py --check

echo "== release build (gcc, as tools/play.sh builds it)"
# (its own folder, without the tests, which the next build runs)
cmake --preset release -B build/release-check -DTORVELLE_TESTS=OFF >/dev/null
cmake --build build/release-check -j "$jobs"

echo "== test build (clang, sanitizers, fuzz targets)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"

echo "== fuzz targets (short runs)"
bash fuzz/run-all.sh build/ci "${FUZZ_SECONDS:-20}"

echo "== browser build and test (WebAssembly, headless Chromium)"
# The libraries for WebAssembly are built once into ~/.cache/torvelle-web and
# reused; the game itself is one release build.
TORVELLE_WEB_JOBS="$jobs" bash tools/web.sh test

echo "== tests"
ctest --preset ci -j "$jobs"
