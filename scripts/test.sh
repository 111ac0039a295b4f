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
ctest --preset dev
[ "$part" = --linux ] && exit 0

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
case $(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release) in
trixie) other=bookworm ;;
*) other=trixie ;;
esac

# The other release's chroot is made and given its packages (downloading and
# unpacking, little work for the processor) while the Windows build takes
# the cores; on a machine that has it already, this only checks it.
preparing=""
if [ "$part" = all ]; then
    prepare_log=$(mktemp /tmp/quillmere-prepare-XXXXXX)
    $as_root scripts/in-chroot.sh --keep "$other" scripts/install-deps.sh linux >"$prepare_log" 2>&1 &
    preparing=$!
    trap 'rm -rf "$XDG_RUNTIME_DIR" "$prepare_log"; [ -z "$preparing" ] || kill "$preparing" 2>/dev/null || true' EXIT
fi

scripts/test-windows.sh

# install-deps.sh's source entries, in a fresh Debian 12 with third-party
# repositories (a chroot: as root).
$as_root tests/install/source_entries.sh

scripts/fuzz.sh 30

[ "$part" = --this-release ] && exit 0
if ! wait "$preparing"; then
    preparing=""
    cat "$prepare_log" >&2
    echo "making the Debian $other chroot failed" >&2
    exit 1
fi
preparing=""
cat "$prepare_log"
$as_root scripts/in-chroot.sh --keep "$other" scripts/test.sh --linux
