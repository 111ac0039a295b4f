#!/bin/sh
# Builds Quillmere for Windows on Debian and packs the portable zip:
#   1. Qt for Windows, cross-built with mingw-w64 from Debian's own source
#      package of the Qt this machine has, into a cache outside the tree
#      (once: a later run with the same package and configure line reuses it);
#   2. the program, against that Qt;
#   3. build/windows/Quillmere-<version>-windows-x86_64.zip (CPack).
# With the argument "qt", only the first step.
# The cache lives in $QUILLMERE_CACHE, else $XDG_CACHE_HOME/quillmere, else
# ~/.cache/quillmere.
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)

scripts/install-deps.sh windows

qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
# Core, Gui and Widgets with the Windows platform plugin; nothing else the
# program does not use. Debian's source lacks the tablet headers that the
# Windows plugin includes, and Qt 6.4 does not link the plugin with
# DirectWrite 3 on but Direct2D off.
qt_configure="-release -shared -nomake examples -nomake tests -no-opengl -no-dbus -no-icu
 -no-feature-sql -no-feature-network -no-feature-testlib -no-feature-xml
 -no-feature-printsupport -no-feature-concurrent -no-feature-tabletevent
 -no-feature-androiddeployqt -no-feature-direct2d -no-feature-directwrite3
 -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre"
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
key=$(printf '%s\n%s\n' "$qt_configure" "$(cat "$toolchain")" | sha256sum | cut -c1-12)
cache=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}
qt_prefix=$cache/qt-windows-$(echo "$qt_version" | tr -c 'A-Za-z0-9.+~\n' _)-$key

# The stamp is written last: a build cut short is started again.
if [ ! -f "$qt_prefix/.complete" ]; then
    echo "Building Qt $qt_version for Windows into $qt_prefix (once; about half an hour on 2 cores)"
    rm -rf "$qt_prefix"
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/qt-build-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    (
        cd "$work"
        # Debian's patches are applied on unpacking: the same Qt as the host's.
        apt-get source -q --download-only "qt6-base=$qt_version"
        dpkg-source -x --skip-debianization qt6-base_*.dsc source >/dev/null
        mkdir build
        cd build
        # shellcheck disable=SC2086
        ../source/configure -prefix "$qt_prefix" -xplatform win32-g++ \
            -qt-host-path /usr $qt_configure -- \
            -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
        cmake --build . --parallel 2
        cmake --install .
    )
    echo "$qt_version" >"$qt_prefix/.complete"
    rm -rf "$work"
    trap - EXIT
fi
echo "Qt for Windows: $qt_prefix"

[ "${1:-}" = qt ] && exit 0

# The program, against that Qt; configured afresh when the Qt changed.
export QUILLMERE_QT_WINDOWS="$qt_prefix"
fresh=""
if [ "$(cat build/windows/.qt-prefix 2>/dev/null)" != "$qt_prefix" ]; then
    fresh=--fresh
fi
cmake --preset windows $fresh
echo "$qt_prefix" >build/windows/.qt-prefix
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)
echo "Windows zip: $(ls "$source_dir"/build/windows/Quillmere-*-windows-x86_64.zip)"
