#!/usr/bin/env bash
# Builds the release benchmarks and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
for b in build/release/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
