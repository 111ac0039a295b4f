#!/bin/sh
# scripts/minbase.sh keeps the first tree it makes of a release as a
# tarball. Two first calls for one release can run at once (the test
# command's source-entry test and its Debian 12 chroot, side by side on
# Debian 13): both must succeed and leave one whole tarball. debootstrap is
# a stand-in here that makes a small tree and waits for the other call, so
# that both keep their trees at the same moment; nothing is downloaded.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/cache"

cat >"$work/bin/debootstrap" <<'STUB'
#!/bin/sh
# debootstrap --variant=minbase RELEASE FOLDER MIRROR
root=$3
mkdir -p "$root/etc"
basename "$root" >"$root/which"
head -c 50000000 /dev/zero >"$root/big"
touch "$WORK/ready-$(basename "$root")"
deadline=$(($(date +%s) + 20))
while [ "$(find "$WORK" -maxdepth 1 -name 'ready-*' | wc -l)" -lt 2 ] && [ "$(date +%s)" -lt "$deadline" ]; do
    sleep 0.01
done
STUB
chmod +x "$work/bin/debootstrap"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export WORK="$work" QUILLMERE_CACHE="$work/cache" PATH="$work/bin:$PATH"
"$source_dir/scripts/minbase.sh" bookworm "$work/first" >"$work/first.log" 2>&1 &
first=$!
"$source_dir/scripts/minbase.sh" bookworm "$work/second" >"$work/second.log" 2>&1 &
second=$!
wait "$first" || { cat "$work/first.log" >&2; fail "the first of two calls at once"; }
wait "$second" || { cat "$work/second.log" >&2; fail "the second of two calls at once"; }

[ "$(ls "$work/cache")" = bookworm-minbase.tar ] || fail "the cache holds $(ls "$work/cache")"
[ "$(stat -c %a "$work/cache/bookworm-minbase.tar")" = 644 ] || fail "the kept tree is not readable by all"
# A later call unpacks the kept tree, whole.
mkdir "$work/third"
"$source_dir/scripts/minbase.sh" bookworm "$work/third" >/dev/null || fail "unpacking the kept tree"
case $(cat "$work/third/which") in
first | second) ;;
*) fail "the kept tree is neither call's" ;;
esac
[ "$(stat -c %s "$work/third/big")" -eq 50000000 ] || fail "the kept tree is not whole"
echo "PASS"
