#!/bin/sh
# Runs a Windows console program under Wine, headless: the cross builds'
# CMAKE_CROSSCOMPILING_EMULATOR. WINEARCH picks the prefix's architecture
# (win32, the default, or win64) and the loader; the test suite sets it and
# points WINEPREFIX into the build tree, so the 32-bit and the 64-bit suite
# never share a prefix. Without WINEPREFIX a temporary prefix is made and
# removed afterwards. The prefix is made once, under a lock, so that tests
# can run in parallel; no display, no debug output, no Mono or Gecko
# installer dialogs.
set -eu

WINEARCH=${WINEARCH:-win32}
case $WINEARCH in
  win32) loader=wine hint="dpkg --add-architecture i386; apt-get install wine wine32:i386" ;;
  win64) loader=wine64 hint="apt-get install wine wine64" ;;
  *) echo "wine-run.sh: WINEARCH is '$WINEARCH', not win32 or win64" >&2; exit 2 ;;
esac
# Debian installs the 64-bit loader outside PATH.
if ! command -v $loader >/dev/null 2>&1 && [ -x /usr/lib/wine/$loader ]; then
  loader=/usr/lib/wine/$loader
fi
command -v $loader >/dev/null 2>&1 || {
  echo "wine-run.sh: $loader not found (Debian: $hint)" >&2
  exit 127
}

if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/mivolane-wine.XXXXXX")
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
fi
export WINEPREFIX WINEARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.mivolane-ready" ]; then
    if ! wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1; then
      echo "wine-run.sh: wineboot failed to set up $WINEPREFIX (see wineboot.log there)" >&2
      exit 1
    fi
    wineserver -w
    touch "$WINEPREFIX/.mivolane-ready"
  fi
) 9>"$WINEPREFIX/.lock"

"$loader" "$@"
