#!/bin/sh
# Installs what is missing, builds and runs every test: the Qt Test suites
# offscreen, the same suites built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the end-to-end tests on Xvfb, the Windows
# backend cross-compiled and tested under Wine, install-deps.sh's source
# entries in a fresh Debian 12, and every fuzz target for 30 seconds.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/check-format.sh

# A private runtime folder keeps Qt from warning about a missing one.
XDG_RUNTIME_DIR=$(mktemp -d /tmp/quillmere-runtime-XXXXXX)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

cmake --preset dev
cmake --build --preset dev
ctest --preset dev

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

scripts/test-windows.sh

# install-deps.sh's source entries, in a fresh Debian 12 with third-party
# repositories (a chroot: as root).
if [ "$(id -u)" -eq 0 ]; then
    tests/install/source_entries.sh
else
    sudo tests/install/source_entries.sh
fi

scripts/fuzz.sh 30
