#!/bin/sh
# Runs a command in a fresh minbase Debian of a named release, as a person
# with a new machine would: the tree's committed files (git archive of HEAD)
# are copied into a new chroot (scripts/minbase.sh) and the command runs
# there as root from the tree's top. The chroot is removed afterwards.
#   scripts/in-chroot.sh RELEASE [COMMAND [ARGUMENT...]]
# Without a command, the README's test command (scripts/test.sh). E.g.
#   scripts/in-chroot.sh trixie
#   scripts/in-chroot.sh bookworm scripts/run.sh
# Needs root, debootstrap (the first time for each release) and the network.
set -eu
cd "$(dirname "$0")/.."
if [ "$#" -lt 1 ] || [ "$(id -u)" -ne 0 ]; then
    echo "usage (as root): $0 RELEASE [COMMAND [ARGUMENT...]]" >&2
    exit 2
fi
release=$1
shift
[ "$#" -gt 0 ] || set -- scripts/test.sh

root=$(mktemp -d "/tmp/quillmere-$release-XXXXXX")
mounted=""
cleanup() {
    for point in $mounted; do
        umount "$root/$point" 2>/dev/null || umount -l "$root/$point" 2>/dev/null || true
    done
    # Nothing is removed while anything is still mounted inside.
    if grep -q " $root/" /proc/mounts; then
        echo "left $root: something is still mounted inside" >&2
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

scripts/minbase.sh "$release" "$root"
mkdir -p "$root/root/quillmere"
git archive HEAD | tar -x -C "$root/root/quillmere"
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

echo "In a fresh Debian $release ($(cat "$root/etc/debian_version")): $*"
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    sh -c 'cd /root/quillmere && exec "$@"' in-chroot "$@"
