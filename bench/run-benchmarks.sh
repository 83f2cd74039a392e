#!/usr/bin/env bash
# Runs every benchmark program of a build folder.
set -euo pipefail
BUILD_DIR="${1:-build}"
for b in "$BUILD_DIR"/bench/bench_*; do
  # Only the programs: CMake's bench_*_autogen folders match the pattern too.
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.5
done
