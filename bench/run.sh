#!/usr/bin/env bash
# Builds the release benchmarks and prints the speed and memory table: every
# row with its aim, and, with BASELINE=DIR (a release build folder, or a
# folder holding torvelle and the *_bench programs of an earlier build),
# the earlier figures and the ratio beside them. The GL figures render
# through SDL's offscreen driver with LP_NUM_THREADS=2, so no display is
# needed. `bash bench/run.sh --all` also runs every benchmark in full
# (extra arguments after --all go to each, e.g. --benchmark_filter=Play).
# SOAK=SECONDS sets the length of the memory rows' play, with each video
# driver side by side (default 600: ten minutes; SOAK=60 for a quick look).
# A look's shader is built the first time the play meets it and kept, so a
# short play still meets new ones and reads as growth.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ "${1:-}" = "--all" ]; then
  shift
  for b in build/release/bench/*_bench; do
    echo "== $(basename "$b")"
    LP_NUM_THREADS="${LP_NUM_THREADS:-2}" "$b" "$@"
  done
fi
python3 bench/table.py build/release ${BASELINE:+--baseline "$BASELINE"} --soak "${SOAK:-600}"
