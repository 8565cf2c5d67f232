#!/usr/bin/env bash
# CI for the benchmark suite: builds it with every peer, runs it briefly so it
# keeps building and running (timings are not checked), and fails if a
# member's callgrind instruction count per call regresses beyond the margin
# over bench/callgrind-baseline.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    cmake ninja-build g++ pkg-config python3 libbenchmark-dev valgrind gnuplot-nox \
    libcairo2-dev libagg-dev libeigen3-dev qtbase5-dev >/dev/null
fi

build=build/bench-ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVOLANE_WERROR=ON \
  -DMIVOLANE_BUILD_BENCHMARKS=ON -DMIVOLANE_BUILD_TESTS=OFF -DMIVOLANE_BUILD_EXAMPLES=OFF
cmake --build "$build"
python3 bench/report.py --build "$build" --out "$build/results" \
  --min-time 0.002 --repetitions 1 --check bench/callgrind-baseline.txt
