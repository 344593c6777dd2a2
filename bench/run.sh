#!/usr/bin/env bash
# Builds the release benchmarks and runs them all. The GL figures render
# through SDL's offscreen driver, so no display is needed. game_start_bench
# ends with a summary: cold start to the home screen (the loading screen's
# 1.5 s hold excluded), the frame while a stage is played with and without
# rendering, and peak memory. Extra arguments go to every benchmark
# (e.g. --benchmark_filter=Play).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
for b in build/release/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
