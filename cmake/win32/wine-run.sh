#!/bin/sh
# Runs a Windows console program under Wine, headless: the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR. The prefix is $WINEPREFIX if set (the test
# suite points it into the build tree), else a temporary one that is removed
# afterwards. The prefix is made once, under a lock, so that tests can run in
# parallel; no display, no debug output, no Mono or Gecko installer dialogs.
set -eu

command -v wine >/dev/null 2>&1 || {
  echo "wine-run.sh: wine not found (Debian: dpkg --add-architecture i386; apt-get install wine wine32:i386)" >&2
  exit 127
}

if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/mivolane-wine.XXXXXX")
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
fi
export WINEPREFIX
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

wine "$@"
