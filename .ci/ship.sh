#!/usr/bin/env bash
# Shipping checks: install layout, consumers of the installed library (CMake
# package and pkg-config), the Debian packages, the ABI against its baseline,
# formatting and clang-tidy.
#
#   bash .ci/ship.sh                 every step (CI; the deb step needs root)
#   bash .ci/ship.sh abi format      only the steps named
#   bash .ci/ship.sh abi-update      rewrite abi/libMivolane.so.2.abi (only
#                                    for a deliberate new binary interface)
#
# Steps: install consumer deb abi format tidy. Build trees go to build/ship-*.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export LC_ALL=C.UTF-8

section() { printf '\n=== ship: %s ===\n' "$*"; }
fail() { printf 'ship: FAILED: %s\n' "$*" >&2; exit 1; }

steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(install consumer deb abi format tidy)

if [ "${CI:-}" = true ] || [ "$(id -u)" = 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
      cmake ninja-build g++ dpkg-dev file binutils abigail-tools pkg-config lintian \
      clang-format-14 clang-tidy-14 >/dev/null
  fi
fi
clang_format=$(command -v clang-format-14 || command -v clang-format)
clang_tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

# One plain build of the library alone, configured once, shared by the
# install, consumer and tidy steps.
lib_build=build/ship-lib
configure_lib() {
  if [ ! -f $lib_build/build.ninja ]; then
    env -u CXXFLAGS cmake -S . -B $lib_build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIVOLANE_WERROR=ON -DMIVOLANE_BUILD_TESTS=OFF -DMIVOLANE_BUILD_EXAMPLES=OFF \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  fi
  cmake --build $lib_build >/dev/null
}

# The library the program actually loads, followed to the real file.
loaded_library() {
  ldd "$1" | awk '$1 == "libMivolane.so.2" { print $3 }' | xargs -r readlink -f
}
expect_loaded() { # program, the file it must load
  local got
  got=$(loaded_library "$1")
  [ "$got" = "$(readlink -f "$2")" ] || fail "$1 loads '${got:-nothing}', not $2"
  echo "  $1 loads $got"
}

stage=$root/build/ship-stage
moved=$root/build/ship-moved

step_install() {
  section "install layout"
  configure_lib
  rm -rf "$stage" "$moved"
  cmake --install $lib_build --prefix "$stage" >/dev/null
  # Non-system prefixes get the plain "lib"; /usr gets the multiarch one.
  local lib=lib
  local want=(
    include/mivolane/TransMatrix3.h
    $lib/libMivolane.so.2.0.0.1 $lib/libMivolane.so.2 $lib/libMivolane.so
    $lib/cmake/Mivolane/MivolaneConfig.cmake
    $lib/cmake/Mivolane/MivolaneConfigVersion.cmake
    $lib/cmake/Mivolane/MivolaneTargets.cmake
    $lib/pkgconfig/mivolane.pc)
  for f in "${want[@]}"; do [ -e "$stage/$f" ] || fail "not installed: $f"; done
  [ "$(readlink "$stage/$lib/libMivolane.so.2")" = libMivolane.so.2.0.0.1 ] || fail "soname link"
  [ "$(readlink "$stage/$lib/libMivolane.so")" = libMivolane.so.2 ] || fail "linker name link"
  readelf -d "$stage/$lib/libMivolane.so.2.0.0.1" | grep -q 'Library soname: \[libMivolane.so.2\]' \
    || fail "soname is not libMivolane.so.2"
  ! readelf -d "$stage/$lib/libMivolane.so.2.0.0.1" | grep -Eq 'R(UN)?PATH' || fail "library has an RPATH"
  grep -q '^Version: 2.0.0.1$' "$stage/$lib/pkgconfig/mivolane.pc" || fail "mivolane.pc version"
  # Relocatable: no installed file, binaries included, names the trees it came from.
  local hits
  hits=$(grep -rlF -e "$root" -e "$(readlink -f $lib_build)" "$stage" || true)
  [ -z "$hits" ] || fail "build paths in installed files: $hits"
  (cd "$stage" && find . -mindepth 1 | sort | sed 's/^/  /')
  # Components: the runtime part alone is the shared object and its soname link.
  rm -rf build/ship-runtime
  cmake --install $lib_build --prefix build/ship-runtime --component runtime >/dev/null
  [ "$(cd build/ship-runtime && find . \( -type f -o -type l \) | sort | tr '\n' ' ')" \
    = "./lib/libMivolane.so.2 ./lib/libMivolane.so.2.0.0.1 " ] || fail "runtime component contents"
  # Moving the tree must not break it: the consumers use the moved copy.
  mv "$stage" "$moved"
}

# Builds and runs the consumer with CMake against $1 (a prefix, or "" for the
# system), then with pkg-config; $2 is the directory the library must load from.
consume() {
  local prefix=$1 libdir=$2 tag=$3 b=build/ship-consumer-$3
  rm -rf $b
  local args=(-G Ninja)
  [ -z "$prefix" ] || args+=(-DCMAKE_PREFIX_PATH="$prefix")
  echo "  find_package(Mivolane 2 REQUIRED)"
  cmake -S tests/consumer -B $b "${args[@]}" | grep 'Found Mivolane' | sed 's/^/  /'
  cmake --build $b >/dev/null
  $b/consumer
  expect_loaded $b/consumer "$libdir/libMivolane.so.2"

  # The version file: any 2.x up to this one is accepted, other majors are not.
  for v in 2.0 2.0.0.1; do
    cmake -S tests/consumer -B $b-v "${args[@]}" -DMIVOLANE_WANTED=$v >/dev/null 2>&1 \
      || fail "find_package(Mivolane $v) refused"
    rm -rf $b-v
  done
  for v in 1 3 2.0.0.2; do
    if cmake -S tests/consumer -B $b-v "${args[@]}" -DMIVOLANE_WANTED=$v >/dev/null 2>&1; then
      fail "find_package(Mivolane $v) accepted version 2.0.0.1"
    fi
    rm -rf $b-v
  done
  echo "  versions 2.0 and 2.0.0.1 accepted; 1, 3 and 2.0.0.2 refused"

  # The same client through pkg-config, as C++98: the header promises that.
  local pcpath=() flags rpath=()
  [ -z "$prefix" ] || pcpath=(env PKG_CONFIG_PATH="$libdir/pkgconfig")
  [ "$("${pcpath[@]}" pkg-config --modversion mivolane)" = 2.0.0.1 ] || fail "pkg-config version"
  flags=$("${pcpath[@]}" pkg-config --cflags --libs mivolane)
  [ -z "$prefix" ] || rpath=(-Wl,-rpath,"$("${pcpath[@]}" pkg-config --variable=libdir mivolane)")
  echo "  c++ -std=c++98 consumer.cpp $flags"
  c++ -std=c++98 -Wall -Wextra -Wpedantic -Werror tests/consumer/consumer.cpp -o $b/consumer-pc \
    $flags "${rpath[@]}"
  $b/consumer-pc
  expect_loaded $b/consumer-pc "$libdir/libMivolane.so.2"
}

step_consumer() {
  section "consumers of the installed (and then moved) tree"
  [ -d "$moved" ] || step_install
  consume "$moved" "$moved/lib" stage
}

step_deb() {
  section "Debian packages"
  [ "$(id -u)" = 0 ] || fail "the deb step installs packages: run it as root"
  local b=build/ship-deb
  rm -rf $b
  env -u CXXFLAGS cmake -S . -B $b -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DMIVOLANE_WERROR=ON -DMIVOLANE_BUILD_TESTS=OFF -DMIVOLANE_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build $b >/dev/null
  (cd $b && cpack >/dev/null)
  local v=2.0.0.1-1 arch
  arch=$(dpkg --print-architecture)
  local run=$b/packages/libmivolane2_${v}_$arch.deb dev=$b/packages/libmivolane-dev_${v}_$arch.deb
  local debs=("$run" "$dev")
  [ ! -f $b/packages/mivolane-tools_${v}_$arch.deb ] || debs+=($b/packages/mivolane-tools_${v}_$arch.deb)
  for d in "${debs[@]}"; do
    [ -f "$d" ] || fail "not built: $d"
    echo "--- $(basename "$d")"
    dpkg-deb -f "$d" Package Version Section Depends | sed 's/^/  /'
    dpkg-deb -c "$d" | awk '{ print "  " $1, $6, $7, $8 }'
  done
  local libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  [ "$(dpkg-deb -f "$dev" Depends)" = "libmivolane2 (= $v)" ] || fail "libmivolane-dev must depend on libmivolane2 (= $v)"
  dpkg-deb -f "$run" Depends | grep -q 'libc6' || fail "libmivolane2 lacks the shlibs dependencies"
  local tmp
  tmp=$(mktemp -d)
  dpkg-deb -e "$run" "$tmp"
  echo "  shlibs: $(cat "$tmp/shlibs")"
  grep -qx "libMivolane 2 libmivolane2 (>= $v)" "$tmp/shlibs" || fail "shlibs of libmivolane2"
  rm -rf "$tmp"
  dpkg-deb -c "$run" | grep -q "\./${libdir#/}/libMivolane.so.2 -> libMivolane.so.2.0.0.1" || fail "runtime contents"
  ! dpkg-deb -c "$run" | grep -q 'libMivolane.so ' || fail "the linker name link belongs to -dev"
  dpkg-deb -c "$dev" | grep -q "\./${libdir#/}/libMivolane.so -> libMivolane.so.2" || fail "-dev contents"

  # Install into this machine, build against /usr, and leave the machine as it was.
  local names=()
  for d in "${debs[@]}"; do names+=("$(dpkg-deb -f "$d" Package)"); done
  remove_debs() { dpkg_locked -P "${names[@]}" >/dev/null 2>&1 || true; }
  trap remove_debs EXIT
  dpkg_locked -i "${debs[@]}" >/dev/null
  echo "  installed: ${names[*]}"
  consume "" "$libdir" system
  for d in "${debs[@]:2}"; do # tools: each program answers --help
    for p in $(dpkg -L "$(dpkg-deb -f "$d" Package)" | grep '^/usr/bin/'); do
      "$p" --help >/dev/null || fail "$p --help"
      echo "  $p --help: ok"
    done
  done
  # Remove, then purge: the library's postrm (ldconfig) keeps a record behind.
  dpkg_locked -r "${names[@]}" >/dev/null
  dpkg_locked -P "${names[@]}" >/dev/null
  trap - EXIT
  for n in "${names[@]}"; do
    ! dpkg -s "$n" >/dev/null 2>&1 || fail "$n still installed"
  done
  [ ! -e /usr/include/mivolane ] && [ ! -e "$libdir/libMivolane.so.2" ] || fail "files left behind"
  echo "  removed again; nothing left behind"
}

# dpkg does not wait for its lock; other jobs on the machine may hold it.
dpkg_locked() {
  local i out
  for i in $(seq 1 180); do
    if out=$(dpkg "$@" 2>&1); then printf '%s\n' "$out"; return 0; fi
    case $out in *"lock"*) sleep 5 ;; *) printf '%s\n' "$out" >&2; return 1 ;; esac
  done
  fail "dpkg lock not released"
}

baseline=abi/libMivolane.so.2.abi
abi_dump() { # library file, output
  abidw --no-corpus-path --no-comp-dir-path --no-show-locs --out-file "$2" "$1"
  grep -q "<class-decl name='CTransMatrix3'" "$2" || fail "$1 has no debug information: the ABI check needs -g"
}

build_abi() {
  # Its own build, the default build type and no user flags, so the dump
  # depends on the sources alone.
  local b=build/ship-abi
  if [ ! -f $b/build.ninja ]; then
    env -u CXXFLAGS cmake -S . -B $b -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIVOLANE_BUILD_TESTS=OFF -DMIVOLANE_BUILD_EXAMPLES=OFF >/dev/null
  fi
  cmake --build $b --target Mivolane >/dev/null
  abi_dump $b/libMivolane.so.2.0.0.1 $b/libMivolane.so.2.abi
}

step_abi() {
  section "ABI against $baseline"
  build_abi
  # Any difference fails, additions included: a new member is a new
  # interface, and the baseline is changed only on purpose (abi-update).
  local status=0
  abidiff "$baseline" build/ship-abi/libMivolane.so.2.abi || status=$?
  [ $status -eq 0 ] || fail "the binary interface differs from $baseline (abidiff status $status)"
  echo "  build/ship-abi: no change"
  # The libraries of the other CI builds (user flags included) must not differ either.
  for b in build/default build/werror build/native; do
    [ -f $b/libMivolane.so.2.0.0.1 ] || continue
    abi_dump $b/libMivolane.so.2.0.0.1 build/ship-abi/other.abi
    status=0
    abidiff "$baseline" build/ship-abi/other.abi || status=$?
    [ $status -eq 0 ] || fail "$b: the binary interface differs from $baseline (abidiff status $status)"
    echo "  $b: no change"
  done
}

step_abi_update() {
  section "rewriting $baseline"
  build_abi
  cp build/ship-abi/libMivolane.so.2.abi "$baseline"
  git diff --stat -- "$baseline" || true
}

step_format() {
  section "clang-format ($("$clang_format" --version | grep -o 'version [0-9.]*'))"
  mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'include/*.h')
  "$clang_format" --dry-run --Werror "${files[@]}" || fail "unformatted code (run: $clang_format -i ${files[*]})"
  echo "  ${#files[@]} files formatted"
}

step_tidy() {
  section "clang-tidy ($("$clang_tidy" --version | grep -o 'version [0-9.]*'))"
  configure_lib
  # The Windows-only sources are not in this build; the DLL build checks them.
  mapfile -t files < <(git ls-files 'src/*.cpp' ':!:src/windows/*')
  "$clang_tidy" -p $lib_build --quiet "${files[@]}" 2> >(grep -v 'warnings generated' >&2) \
    || fail "clang-tidy findings"
  echo "  ${#files[@]} files, no findings"
}

for s in "${steps[@]}"; do
  case $s in
    install|consumer|deb|abi|format|tidy) "step_$s" ;;
    abi-update) step_abi_update ;;
    *) fail "unknown step '$s' (install consumer deb abi format tidy abi-update)" ;;
  esac
done
section "all done: ${steps[*]}"
