#!/bin/sh
# Installs what is missing, builds and runs every test: the Qt Test suites
# offscreen, the same suites built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the end-to-end tests on Xvfb, the Windows
# backend cross-compiled and tested under Wine, install-deps.sh's source
# entries in a fresh Debian 12, every fuzz target for 30 seconds, and last
# the Qt Test and end-to-end suites again against the other Debian release's
# Qt (Debian 13's on Debian 12, Debian 12's on Debian 13), in a chroot that
# is made once and kept (scripts/in-chroot.sh --keep).
#   scripts/test.sh                 all of it
#   scripts/test.sh --this-release  all but the other release's suites
#   scripts/test.sh --linux         the format check and the Qt Test and
#                                   end-to-end suites only (what runs in
#                                   the other release's chroot)
set -eu
cd "$(dirname "$0")/.."
part=${1:-all}
case $part in
all | --this-release | --linux) ;;
*)
    echo "usage: $0 [--this-release | --linux]" >&2
    exit 2
    ;;
esac

if [ "$part" = --linux ]; then
    scripts/install-deps.sh linux
else
    scripts/install-deps.sh test
fi
scripts/check-format.sh

# A private runtime folder keeps Qt from warning about a missing one.
XDG_RUNTIME_DIR=$(mktemp -d /tmp/quillmere-runtime-XXXXXX)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

cmake --preset dev
cmake --build --preset dev
# The suites run side by side, one per core; what two suites cannot share
# (the X servers' display numbers, the ordinary user) they take one at a
# time (tests/CMakeLists.txt).
jobs=$(nproc)
ctest --preset dev --parallel "$jobs"
[ "$part" = --linux ] && exit 0

cmake --preset asan
cmake --build --preset asan
ctest --preset asan --parallel "$jobs"

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
case $(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release) in
trixie) other=bookworm ;;
*) other=trixie ;;
esac

# While the Windows build takes the cores, what mostly downloads and unpacks
# runs beside it: install-deps.sh's source entries are tested in a fresh
# Debian 12 with third-party repositories (a chroot: as root), and the other
# release's chroot is made and given its packages (on a machine that has it
# already, this only checks it). Both are done before the tests under Wine
# start, which keep to their deadlines best on an idle machine.
logs=$(mktemp -d /tmp/quillmere-logs-XXXXXX)
background=""
trap 'rm -rf "$XDG_RUNTIME_DIR" "$logs"; [ -z "$background" ] || kill $background 2>/dev/null || true' EXIT
$as_root tests/install/source_entries.sh >"$logs/source-entries" 2>&1 &
entries=$!
background=$entries
preparing=""
if [ "$part" = all ]; then
    $as_root scripts/in-chroot.sh --keep "$other" scripts/install-deps.sh linux >"$logs/prepare" 2>&1 &
    preparing=$!
    background="$background $preparing"
fi

scripts/build-windows.sh

# Gives the output of a job started above, and fails where it failed.
finish() {
    status=0
    wait "$1" || status=$?
    cat "$2"
    if [ "$status" -ne 0 ]; then
        echo "$3 failed (status $status)" >&2
        exit 1
    fi
}
finish "$entries" "$logs/source-entries" "tests/install/source_entries.sh"
[ -z "$preparing" ] || finish "$preparing" "$logs/prepare" "making the Debian $other chroot"
background=""

scripts/test-windows.sh

scripts/fuzz.sh 30

[ "$part" = --this-release ] && exit 0
$as_root scripts/in-chroot.sh --keep "$other" scripts/test.sh --linux
