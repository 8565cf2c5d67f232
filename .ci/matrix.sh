#!/usr/bin/env bash
# The build matrix: every build a user might make must give the same bits.
# Each leg configures, builds and runs the native suite and the differential
# test against the MPFR reference model; the fuzz leg gives the libFuzzer
# target a bounded run.
#
#   .ci/matrix.sh [--no-install] [leg ...]
#
# Legs: default native m32 aarch64 asan tsan fuzz (all when none is named).
# MIVOLANE_DIFF_CASES sets the differential cases per member on the native
# legs, ASan included (default 1000000); the emulated AArch64 leg and the
# TSan leg run a tenth. MIVOLANE_DIFF_ROTATE_ANGLES sets Rotate's angles per
# rounding mode (default 1000000; ASan a quarter, AArch64 and TSan a fortieth).
# MIVOLANE_FUZZ_SECONDS bounds the fuzz run (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

install=1
legs=()
for arg in "$@"; do
  case "$arg" in
    --no-install) install=0 ;;
    default|native|m32|aarch64|asan|tsan|fuzz) legs+=("$arg") ;;
    *) echo "matrix.sh: unknown leg or option '$arg'" >&2; exit 2 ;;
  esac
done
[ ${#legs[@]} -gt 0 ] || legs=(default native m32 aarch64 asan tsan fuzz)

cases=${MIVOLANE_DIFF_CASES:-1000000}
angles=${MIVOLANE_DIFF_ROTATE_ANGLES:-1000000}
fuzz_seconds=${MIVOLANE_FUZZ_SECONDS:-60}
jobs=$(nproc)

if [ "$install" = 1 ]; then
  # 32-bit x86 and AArch64 libraries come from Debian multiarch. g++-12-multilib
  # (not the g++-multilib metapackage) coexists with the AArch64 cross compiler.
  export DEBIAN_FRONTEND=noninteractive
  dpkg --add-architecture i386
  dpkg --add-architecture arm64
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    cmake ninja-build g++ libgtest-dev libmpfr-dev \
    g++-12-multilib linux-libc-dev:i386 libgtest-dev:i386 libmpfr-dev:i386 \
    g++-aarch64-linux-gnu libc6:arm64 libgtest-dev:arm64 libmpfr-dev:arm64 qemu-user \
    clang libclang-rt-14-dev >/dev/null
fi

declare -A seconds
leg() { # name, differential cases, cmake arguments...
  local name=$1 n=$2
  shift 2
  local dir=build/matrix/$name
  printf '\n=== matrix leg %s (%s differential cases per member) ===\n' "$name" "$n"
  local start=$SECONDS
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVOLANE_WERROR=ON \
    -DMIVOLANE_DIFF_CASES="$n" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure -LE long
  seconds[$name]=$((SECONDS - start))
}

san_flags='-fno-omit-frame-pointer -fno-sanitize-recover=all'
for name in "${legs[@]}"; do
  case "$name" in
    default) leg default "$cases" ;;
    native) leg native "$cases" -DCMAKE_CXX_FLAGS='-O3 -march=native' ;;
    m32) leg m32 "$cases" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake ;;
    aarch64) leg aarch64 $((cases / 10)) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
      -DMIVOLANE_DIFF_ROTATE_ANGLES=$((angles / 40)) ;;
    asan)
      leg asan "$cases" -DMIVOLANE_DIFF_ROTATE_ANGLES=$((angles / 4)) \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined $san_flags" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined \
        -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined ;;
    tsan)
      leg tsan $((cases / 10)) -DMIVOLANE_DIFF_ROTATE_ANGLES=$((angles / 40)) \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread $san_flags" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread ;;
    fuzz)
      printf '\n=== matrix leg fuzz (%s s) ===\n' "$fuzz_seconds"
      start=$SECONDS
      dir=build/matrix/fuzz
      CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVOLANE_WERROR=ON \
        -DMIVOLANE_BUILD_FUZZER=ON >/dev/null
      cmake --build "$dir" -j "$jobs" --target mivolane-fuzz
      rm -rf "$dir/corpus" && mkdir -p "$dir/corpus"
      if ! "$dir/tests/model/mivolane-fuzz" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
          "$dir/corpus" tests/model/corpus >"$dir/fuzz.log" 2>&1; then
        tail -n 40 "$dir/fuzz.log"
        echo "fuzz leg: the library and the model differ, or the target crashed" >&2
        exit 1
      fi
      grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$dir/fuzz.log"
      seconds[fuzz]=$((SECONDS - start))
      ;;
  esac
done

printf '\n=== matrix: seconds per leg ===\n'
for name in "${legs[@]}"; do printf '%-8s %5s\n' "$name" "${seconds[$name]}"; done
# A failing leg stops the script above, so every leg listed here passed.
printf 'matrix: %d passed, 0 failed\n' "${#legs[@]}"
