#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# One clang build serves both the tests and the fuzz targets: the tests run
# under AddressSanitizer + UndefinedBehaviorSanitizer, then each fuzz target
# runs a short while from its seeds. Last, the gcc release build that
# tools/play.sh makes (the game and the benchmarks) must build too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
jobs=$(nproc)

echo "== build (clang, sanitizers, fuzz targets)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"

echo "== tests"
ctest --preset ci -j "$jobs"

echo "== fuzz targets (short runs)"
bash fuzz/run-all.sh build/ci "${FUZZ_SECONDS:-20}"

echo "== release build (gcc, as tools/play.sh builds it)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
