#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# One clang build serves both the tests and the fuzz targets: the tests run
# under AddressSanitizer + UndefinedBehaviorSanitizer, then each fuzz target
# runs a short while from its seeds. (Day-to-day builds use the gcc presets
# debug/release; CI keeps to one build so it stays quick on small machines.)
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
