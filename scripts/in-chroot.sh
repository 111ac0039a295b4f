#!/bin/sh
# Runs a command in a minbase Debian of a named release, as a person with a
# new machine would: the tree's committed files (git archive of HEAD; in a
# tree without git's history, its files less build/) are copied into the
# chroot (made by scripts/minbase.sh) and the command runs there as root
# from the tree's top.
#   scripts/in-chroot.sh [--keep] RELEASE [COMMAND [ARGUMENT...]]
# Without a command, the README's test command (scripts/test.sh). E.g.
#   scripts/in-chroot.sh trixie
#   scripts/in-chroot.sh bookworm scripts/run.sh
# A fresh chroot is made for each run and removed afterwards. With --keep,
# the chroot is kept in the cache folder (see minbase.sh) as RELEASE-chroot,
# with what the command installed there and the compiler's cache, and is
# used again by the next --keep run of that release (only the tree in it is
# copied afresh); it is made anew once it is a week old, so that it keeps
# to the release's current packages. Needs root, debootstrap (the first
# time for each release) and the network.
set -eu
cd "$(dirname "$0")/.."
keep=false
if [ "${1:-}" = --keep ]; then
    keep=true
    shift
fi
if [ "$#" -lt 1 ] || [ "$(id -u)" -ne 0 ]; then
    echo "usage (as root): $0 [--keep] RELEASE [COMMAND [ARGUMENT...]]" >&2
    exit 2
fi
release=$1
shift
[ "$#" -gt 0 ] || set -- scripts/test.sh

mounted_inside() {
    grep -q " $1/" /proc/mounts
}

if $keep; then
    cache=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}
    root=$cache/$release-chroot
    made=$root/.quillmere-chroot-made
    # Another run may be using it; nothing is removed under a mount.
    if mounted_inside "$root"; then
        echo "$root is in use (something is mounted inside)" >&2
        exit 1
    fi
    if [ ! -e "$made" ] || [ -n "$(find "$made" -mtime +6)" ]; then
        rm -rf "$root"
        mkdir -p "$root"
        scripts/minbase.sh "$release" "$root"
        touch "$made"
    fi
    rm -rf "$root/root/quillmere"
else
    root=$(mktemp -d "/tmp/quillmere-$release-XXXXXX")
fi
mounted=""
cleanup() {
    for point in $mounted; do
        umount "$root/$point" 2>/dev/null || umount -l "$root/$point" 2>/dev/null || true
    done
    # Nothing is removed while anything is still mounted inside.
    if mounted_inside "$root"; then
        echo "left $root: something is still mounted inside" >&2
    elif ! $keep; then
        rm -rf "$root"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

$keep || scripts/minbase.sh "$release" "$root"
mkdir -p "$root/root/quillmere"
# The committed files of a clone; a tree without git's history (a copy, as
# in a chroot of its own) is copied as it is, less its build folders.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git archive HEAD | tar -x -C "$root/root/quillmere"
else
    tar -c --exclude=./build . | tar -x -C "$root/root/quillmere"
fi
# What the tests need of a running system: processes, devices, terminals.
for point in proc sys dev dev/pts; do
    case $point in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sys "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
    esac
    mounted="$point $mounted"
done

echo "In Debian $release ($(cat "$root/etc/debian_version")): $*"
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    sh -c 'cd /root/quillmere && exec "$@"' in-chroot "$@"
