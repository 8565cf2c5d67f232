#!/usr/bin/env bash
# The full benchmark run by hand (about 6 minutes): builds preset bench, runs
# the suite and the callgrind counts, and writes build/bench/results/latest.{md,csv,png}
# (--out bench/results rewrites the tracked copies: only for a release whose
# figures change). Extra arguments go to bench/report.py
# (e.g. --min-time 0.05 --repetitions 3, --cpu 3, --check bench/callgrind-baseline.txt).
# Debian's Google Benchmark is a debug build and says so ("Library was built
# as DEBUG"); that concerns its own code, not the members measured.
#
# By default the suite links the library built from this tree. With
# MIVOLANE_BENCH_PREFIX=/some/prefix it measures the library installed there.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench -DMIVOLANE_BENCH_PREFIX="${MIVOLANE_BENCH_PREFIX:-}" >/dev/null
cmake --build --preset bench
exec python3 bench/report.py --build build/bench "$@"
