#!/bin/sh
# Checks that the Qt for Windows in QT_PREFIX was built with Debian's patch
# series: every fix of the series (the CVE and upstream patches) is among
# those the build applied, the installed headers carry lines that two of
# them add (where the series has them: Qt 6.4's), and the source that
# scripts/build-windows.sh unpacks now has every applied patch in it.
#   check_patches.sh QT_PREFIX SOURCE_DIR
set -eu
qt=$1
source_dir=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

applied=$qt/share/quillmere/debian-patches-applied
series=$qt/share/quillmere/debian-patches-series
[ -s "$applied" ] || fail "$applied is missing: this Qt was not built from the patched source"
fixes=$(sed -e 's/#.*//' "$series" | awk '$1 ~ /^(cve|upstream)/ { print $1 }')
[ -n "$fixes" ] || fail "no CVE or upstream fix in $series"
for patch in $fixes; do
    grep -qx "$patch" "$applied" || fail "$patch of the series was not applied"
done
echo "applied: $(tr '\n' ' ' <"$applied")"

# Qt 6.4's series: cve-2023-32763 (QTextLayout's overflow) adds
# overflow-checked QFixed arithmetic to a private header that Qt installs;
# the HPPA patch adds the processor to a public one.
if grep -qx 'cve-2023-32763.diff' "$applied"; then
    grep -q 'qAddOverflow(QFixed v1, QFixed v2, QFixed \*r)' "$qt"/include/QtGui/*/QtGui/private/qfixed_p.h ||
        fail "the installed qfixed_p.h lacks cve-2023-32763's addition"
fi
if grep -qx 'upstream_Add-HPPA-detection.patch' "$applied"; then
    grep -q 'Q_PROCESSOR_HPPA' "$qt/include/QtCore/qprocessordetection.h" ||
        fail "the installed qprocessordetection.h lacks the HPPA detection patch"
fi

# The dry mode of the build script unpacks the same source, patched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source_dir/scripts/build-windows.sh" patches "$work" >"$work/listed" 2>"$work/errors" ||
    fail "build-windows.sh patches: $(cat "$work/errors")"
for patch in $fixes; do
    grep -qx "$patch" "$work/listed" || fail "the dry mode did not apply $patch"
done
# Each applied patch is in the unpacked source: taken out again, last
# first (a later patch may change lines of an earlier one), each comes out
# whole.
patches=$work/source/debian/patches
sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$patches/series" | tac | while read -r patch options; do
    grep -qx "$patch" "$work/listed" || continue
    # shellcheck disable=SC2086
    patch -d "$work/source" --reverse --batch --silent --force ${options:--p1} <"$patches/$patch" \
        >/dev/null 2>&1 || fail "the unpacked source lacks $patch"
done
echo "PASS: Debian's fixes are in the Windows Qt"
