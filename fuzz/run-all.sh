#!/usr/bin/env bash
# Runs every fuzz program built in BUILD_DIR for SECONDS each, starting from
# its seed corpus. Fails on the first crash or sanitizer report.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "$here/corpus/$name" ]; then cp -r "$here/corpus/$name/." "$corpus/"; fi
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$work/" "$corpus" >"$work/$name.log" 2>&1; then
    echo "fuzz $name: ok ($seconds s)"
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$work/$name.log"
    status=1
  fi
done
exit $status
