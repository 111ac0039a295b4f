#!/bin/sh
# Unpacks a fresh minbase Debian of a named release into an empty folder:
#   scripts/minbase.sh RELEASE FOLDER     (e.g. bookworm, trixie)
# The tree is made once with debootstrap from the system's own Debian mirror
# (the first debian.org address of its apt entries, else deb.debian.org) and
# kept as RELEASE-minbase.tar in $QUILLMERE_CACHE (else
# $XDG_CACHE_HOME/quillmere, else ~/.cache/quillmere); later calls unpack
# that. The folder gets the system's resolv.conf, for the network. Needs
# root and, the first time, debootstrap and the network.
set -eu
release=$1
root=$2
cache=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}
tarball=$cache/$release-minbase.tar

mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -o 'https\{0,1\}://[a-z0-9.-]*debian\.org/debian\b' | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}

if [ ! -s "$tarball" ]; then
    echo "Making a minbase Debian $release from $mirror (once; kept in $tarball)"
    log=$(mktemp)
    if ! debootstrap --variant=minbase "$release" "$root" "$mirror" >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        rm -f "$log"
        echo "debootstrap of $release failed" >&2
        exit 1
    fi
    rm -f "$log"
    mkdir -p "$cache"
    # Two first calls for one release may run at once (the test command makes
    # a Debian 12 for two jobs side by side on Debian 13): each writes a file
    # of its own and puts it in place whole.
    part=$(mktemp "$tarball.XXXXXX")
    # mktemp's file is the owner's alone; the tarball was always readable.
    if ! tar --numeric-owner -C "$root" -cf "$part" . || ! chmod 644 "$part" || ! mv -f "$part" "$tarball"; then
        rm -f "$part"
        echo "could not keep $tarball" >&2
        exit 1
    fi
else
    tar --numeric-owner -C "$root" -xf "$tarball"
fi
chmod 755 "$root" # apt downloads as the user _apt
cp /etc/resolv.conf "$root/etc/resolv.conf"
