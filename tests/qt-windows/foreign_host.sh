#!/bin/sh
# Configuring for Windows on a host without Debian's files (no dpkg-query,
# or no Qt translations where Debian installs them) stops at once with one
# sentence saying that only the cross build from Debian is supported: such
# a host is pretended by pointing either at a place that does not exist.
#   foreign_host.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d /tmp/quillmere-foreign-host-XXXXXX)
trap 'rm -rf "$work"' EXIT

status=0
for pretended in "-DDPKG_QUERY=/nonexistent/dpkg-query" "-DQUILLMERE_QT_TRANSLATIONS=/nonexistent/translations"; do
    rm -rf "$work/build"
    if cmake -S "$source_dir" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" "$pretended" >"$work/out" 2>&1; then
        echo "FAIL ($pretended): configuring succeeded" >&2
        status=1
        continue
    fi
    # CMake wraps the message; its words are read as one line.
    said=$(tr -s ' \n' '  ' <"$work/out")
    if ! echo "$said" | grep -q "Quillmere for Windows is built only as a cross build on Debian (scripts/build-windows.sh)"; then
        echo "FAIL ($pretended): not the sentence:" >&2
        cat "$work/out" >&2
        status=1
    elif grep -q "Qt6" "$work/out"; then
        echo "FAIL ($pretended): it went on to look for Qt:" >&2
        cat "$work/out" >&2
        status=1
    else
        echo "ok ($pretended)"
    fi
done
exit $status
