#!/bin/sh
# Builds Quillmere for Windows (scripts/build-windows.sh) and tests it under
# Wine in a fresh Wine prefix of its own: the Windows backends' own tests, and the
# whole program driven from outside on Xvfb.
set -eu
cd "$(dirname "$0")/.."

scripts/build-windows.sh

prefix=$(mktemp -d /tmp/quillmere-wine-XXXXXX)
export WINEPREFIX="$prefix/wine" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers: the tests need neither, and there is no one
# to answer their dialogs.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT

# One server for the prefix's set-up and every test, instead of one started
# and ended per test; it puts itself in the background once it is ready.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i

ctest --preset windows
