#!/bin/sh
# scripts/install-deps.sh in a fresh Debian 12 (debootstrap --variant=minbase
# bookworm) that also has two third-party repositories, local "file:" ones,
# one in each entry format: the script adds source entries for Debian's
# archive only, says where, and apt-get update still passes afterwards.
#
# The minbase tree comes from scripts/minbase.sh (made once from the
# system's own Debian mirror, then unpacked from its cache). Needs root
# (chroot) and the network.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "source_entries.sh: needs root for chroot" >&2
    exit 1
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$(mktemp -d /tmp/quillmere-chroot-XXXXXX)
trap 'rm -rf "$root"' EXIT
"$source_dir/scripts/minbase.sh" bookworm "$root" || fail "no minbase Debian 12"

# Two local repositories, each with one small package.
for name in one two; do
    repo=$root/srv/repo-$name
    package=$root/tmp/quillmere-local-$name
    mkdir -p "$repo" "$package/DEBIAN"
    printf 'Package: quillmere-local-%s\nVersion: 1.0\nArchitecture: all\nMaintainer: Test <test@example.com>\nDescription: A package of a local repository\n' \
        "$name" >"$package/DEBIAN/control"
    dpkg-deb --build --root-owner-group "$package" "$repo/quillmere-local-${name}_1.0_all.deb" >/dev/null
    (cd "$repo" && dpkg-scanpackages . /dev/null 2>/dev/null >Packages)
done
echo "deb [trusted=yes] file:/srv/repo-one ./" >"$root/etc/apt/sources.list.d/local.list"
printf 'Types: deb\nURIs: file:/srv/repo-two\nSuites: ./\nTrusted: yes\n' >"$root/etc/apt/sources.list.d/local.sources"
chroot "$root" apt-get update -q >/dev/null || fail "apt-get update before the script"

cp "$source_dir/scripts/install-deps.sh" "$root/tmp/install-deps.sh"
out=$(chroot "$root" sh /tmp/install-deps.sh sources 2>&1) || { echo "$out" >&2; fail "install-deps.sh sources"; }
echo "$out" | grep -q "^Added source entries for Debian's archive: /etc/apt/sources.list.d/quillmere-sources" ||
    fail "the script did not say which file it wrote: $out"

added=$(cat "$root"/etc/apt/sources.list.d/quillmere-sources.* 2>/dev/null)
echo "$added" | grep -q "deb-src" || echo "$added" | grep -q "Types: deb-src" || fail "no source entry added"
if echo "$added" | grep -q "file:"; then
    fail "a source twin of a third-party entry: $added"
fi
chroot "$root" apt-get update -q >/dev/null || fail "apt-get update after the script"
chroot "$root" apt-cache showsrc qt6-base | grep -q "^Package: qt6-base" || fail "Qt's source is not offered"
for name in one two; do
    chroot "$root" apt-cache policy "quillmere-local-$name" | grep -q "Candidate: 1.0" ||
        fail "the third-party package quillmere-local-$name is gone"
done
# Run again, it finds the source offered and changes nothing.
before=$(cat "$root"/etc/apt/sources.list.d/*)
chroot "$root" sh /tmp/install-deps.sh sources >/dev/null
[ "$(cat "$root"/etc/apt/sources.list.d/*)" = "$before" ] || fail "a second run changed the entries"
echo "PASS: source entries for Debian's archive only; apt-get update passes"
