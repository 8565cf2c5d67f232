#!/usr/bin/env bash
# Builds the benchmark suite, runs it with the callgrind counts, and writes
# bench/results/latest.{md,csv,png}. Extra arguments go to bench/report.py
# (e.g. --min-time 0.05 --repetitions 3, --cpu 3, --check bench/callgrind-baseline.txt).
#
# By default the suite links the library built from this tree. With
# MIVOLANE_BENCH_PREFIX=/some/prefix it measures the library installed there.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${MIVOLANE_BENCH_PREFIX:-}" ]; then
  build=${MIVOLANE_BENCH_BUILD:-build/bench-installed}
  cmake -S bench -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$MIVOLANE_BENCH_PREFIX" >/dev/null
else
  build=${MIVOLANE_BENCH_BUILD:-build/bench}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIVOLANE_BUILD_BENCHMARKS=ON -DMIVOLANE_BUILD_TESTS=OFF -DMIVOLANE_BUILD_EXAMPLES=OFF >/dev/null
fi
cmake --build "$build"
exec python3 bench/report.py --build "$build" "$@"
