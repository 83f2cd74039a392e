#!/usr/bin/env bash
# Builds the fuzz targets listed in fuzz/targets.txt with clang++ (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each one briefly over its saved corpus in
# fuzz/corpus/<name>/. New inputs the fuzzer finds go to the build folder, never the corpus.
#
#   fuzz/run-fuzzers.sh [--build-dir DIR] [--runs N] [--seconds S] [target ...]
#   (default: 20000 runs, 30 s at most; --seconds alone runs for that long)
#
# Exit status: 0 all targets ran clean; 1 a target failed to build or found a fault;
# 77 clang++ or its libFuzzer runtime is missing (a skip; under CI=true it is a failure instead).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TMPDIR:-/tmp}/velmora-fuzz
runs=
seconds=
wanted=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) wanted+=("$1"); shift ;;
  esac
done
# The quick check by default; a time given alone runs for that time.
if [ -z "$runs" ]; then
  if [ -n "$seconds" ]; then runs=-1; else runs=20000; fi
fi
seconds=${seconds:-30}

skip() {
  if [ "${CI:-}" = "true" ]; then
    echo "run-fuzzers: $1; CI must have it (scripts/install-deps.sh)" >&2
    exit 1
  fi
  echo "run-fuzzers: skipped: $1" >&2
  exit 77
}

cxx=${FUZZ_CXX:-clang++}
command -v "$cxx" >/dev/null 2>&1 || skip "$cxx not found"
pkg-config --exists Qt6Core 2>/dev/null || skip "Qt6Core development files not found"
mkdir -p "$build_dir"
probe="$build_dir/probe"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  "$cxx" -x c++ -fsanitize=fuzzer,address - -o "$probe" >/dev/null 2>&1 ||
  skip "$cxx cannot link libFuzzer (libclang-rt-dev missing?)"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(ccache)
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Core)"
# liblz4 for the session-file reader; unused libraries are dropped by the linker.
read -r -a lz4_libs <<<"$(pkg-config --libs liblz4)"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -DQT_NO_CAST_FROM_ASCII -DQT_NO_KEYWORDS -I"$root/src" "${qt_cflags[@]}")

status=0
found=0
while read -r name sources; do
  case "$name" in ''|'#'*) continue ;; esac
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then
    continue
  fi
  found=$((found + 1))
  objects=()
  for src in $sources; do
    obj="$build_dir/$name-$(basename "${src%.*}").o"
    "${launcher[@]}" "$cxx" "${flags[@]}" -c "$root/$src" -o "$obj"
    objects+=("$obj")
  done
  binary="$build_dir/$name-fuzzer"
  "$cxx" -fsanitize=fuzzer,address,undefined "${objects[@]}" "${qt_libs[@]}" "${lz4_libs[@]}" -o "$binary"

  found_dir="$build_dir/$name-found"
  rm -rf "$found_dir"
  mkdir -p "$found_dir"
  echo "run-fuzzers: $name: ${seconds}s at most$([ "$runs" -ge 0 ] && echo ", $runs runs at most")"
  if ! "$binary" -runs="$runs" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$build_dir/$name-" "$found_dir" "$root/fuzz/corpus/$name"; then
    echo "run-fuzzers: $name FAILED; the input that shows it is in $build_dir/$name-*" >&2
    status=1
  fi
done <"$root/fuzz/targets.txt"

if [ ${#wanted[@]} -gt 0 ] && [ "$found" -ne ${#wanted[@]} ]; then
  echo "run-fuzzers: unknown target among: ${wanted[*]}" >&2
  exit 1
fi
exit $status
