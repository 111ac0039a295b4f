#!/bin/sh
# Builds Quillmere for Windows on Debian and packs the portable zip:
#   1. Qt for Windows, cross-built with mingw-w64 from Debian's own source
#      package of the Qt this machine has, with Debian's patch series
#      applied, into a cache outside the tree (once: a later run with the
#      same package, patches and configure line reuses it); its output goes
#      to a log in the cache, the terminal shows a progress line a minute;
#   2. the program, against that Qt;
#   3. build/windows/Quillmere-<version>-windows-x86_64.zip (CPack).
# With the argument "qt", only the first step; with "patches FOLDER", only
# Qt's patched source unpacked into FOLDER and the applied patches listed;
# with "source-version", only the Debian version of the Qt source it builds.
# The cache lives in $QUILLMERE_CACHE, else $XDG_CACHE_HOME/quillmere, else
# ~/.cache/quillmere.
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)

scripts/install-deps.sh windows

installed_qt_version() {
    dpkg-query -W -f='${source:Version}' qt6-base-dev
}
qt_version=$(installed_qt_version)
jobs=$(nproc)
# Core, Gui and Widgets with the Windows platform plugin; nothing else the
# program does not use. Debian's source lacks the tablet headers that the
# Windows plugin includes, and Qt 6.4 does not link the plugin with
# DirectWrite 3 on but Direct2D off.
qt_configure="-release -shared -nomake examples -nomake tests -no-opengl -no-dbus -no-icu
 -no-feature-sql -no-feature-network -no-feature-testlib -no-feature-xml
 -no-feature-printsupport -no-feature-concurrent -no-feature-tabletevent
 -no-feature-androiddeployqt -no-feature-direct2d -no-feature-directwrite3
 -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre"
# Qt 6.8 (Debian 13) needs Direct2D on: its Windows font database declares
# QCustomFontFileLoader with DirectWrite but defines it only with Direct2D,
# and does not compile with Direct2D off. The line stays as it is for 6.4,
# whose build it names.
case "$qt_version" in
6.4.*) ;;
*) qt_configure=$(printf '%s' "$qt_configure" | sed 's/ -no-feature-direct2d -no-feature-directwrite3//') ;;
esac
# Debian's patches that are left out of the Windows build, by name. None is:
# every patch of the series applies and builds for Windows (the Debian-
# specific ones touch only the documentation's web links, the ARM yield,
# pkg-config, which Qt turns off for Windows, the shared zstd, which this
# build does not use, and build paths).
# A name added here must say why.
skipped_patches=""
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
# The compiler writes source file names into the DLLs (in assertions'
# messages, say). Qt is built in a temporary folder of the cache; the
# prefix map makes those names relative to it ("source/src/...") so that
# nothing of the building machine is shipped.
compile_flags() {
    echo "-ffile-prefix-map=$1/="
}
# The Debian version names its patch series exactly; the key adds which of
# them are applied and how Qt is configured and compiled, so that a change
# of any of these builds Qt again.
key=$(printf '%s\n%s\n%s\npatches: series minus [%s]\n' "$qt_configure" "$(compile_flags BUILD_FOLDER)" \
    "$(cat "$toolchain")" "$skipped_patches" | sha256sum | cut -c1-12)
cache=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}
# Where Qt for Windows of a given Debian version is built.
prefix_for() {
    echo "$cache/qt-windows-$(echo "$1" | tr -c 'A-Za-z0-9.+~\n' _)-$key"
}
qt_prefix=$(prefix_for "$qt_version")

# Downloads Debian's qt6-base source of version $source_version into the current
# folder and unpacks it into ./source with the patch series applied, one
# patch at a time, except those in $skipped_patches. Stops at a patch that
# does not apply, naming it. Lists the applied patches in ./applied.
unpack_patched_source() {
    # As root, apt would download as the user _apt, which cannot write
    # here, and then say that it downloads as root: it is told so at once.
    sandbox=""
    [ "$(id -u)" -ne 0 ] || sandbox="-o APT::Sandbox::User=root"
    # shellcheck disable=SC2086
    apt-get $sandbox source -q --download-only "qt6-base=$source_version" >/dev/null
    # Without Debian's keyring dpkg-source cannot check the signature of the
    # .dsc and says so at length; apt has checked every file against the
    # archive's signed index. Its words go to the log (if there is one).
    noise=${log:-/dev/stderr}
    if ! dpkg-source -x --skip-patches qt6-base_*.dsc source >/dev/null 2>>"$noise"; then
        [ "$noise" = /dev/stderr ] || tail -n 20 "$noise" >&2
        echo "dpkg-source could not unpack Qt's source" >&2
        exit 1
    fi
    : >applied
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' source/debian/patches/series | while read -r patch options; do
        case " $skipped_patches " in *" $patch "*)
            echo "Left out: $patch"
            continue
            ;;
        esac
        # shellcheck disable=SC2086
        if ! patch -d source --batch --forward --silent ${options:--p1} <"source/debian/patches/$patch" >/dev/null; then
            echo "Debian's patch $patch does not apply to Qt $source_version: stopping." >&2
            exit 1
        fi
        echo "$patch" >>applied
    done
}

# Runs a long, quiet build step with its output in a log: the terminal gets
# one line a minute (Ninja's step count and the minutes so far) and, if the
# step fails, the log's last lines and its path.
run_logged() {
    log=$1
    shift
    started=$(date +%s)
    next=$((started + 60))
    status_file=$(mktemp)
    {
        status=0
        "$@" >>"$log" 2>&1 || status=$?
        echo "$status" >"$status_file"
    } &
    while [ ! -s "$status_file" ]; do
        sleep 2
        now=$(date +%s)
        if [ "$now" -ge "$next" ]; then
            step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1)
            echo "  ${step:-working} $(((now - started) / 60)) min"
            next=$((next + 60))
        fi
    done
    wait
    status=$(cat "$status_file")
    rm -f "$status_file"
    if [ "$status" -ne 0 ]; then
        echo "Failed after $((($(date +%s) - started) / 60)) min; the last lines of $log:" >&2
        tail -n 30 "$log" >&2
        return "$status"
    fi
}

# Qt for Windows is built from the source of the Qt whose tools (moc, rcc)
# the build uses. Once the archive has moved past the installed Debian
# revision (a point or security update), that revision's source is no
# longer offered; another Debian revision of the same upstream Qt differs
# only in Debian's patches, so the newest such source is built instead. The
# machine's own Qt is never changed: with no source of its upstream version
# on offer, the script stops and names the command a person may choose.
source_versions() {
    apt-cache showsrc qt6-base 2>/dev/null | sed -n 's/^Version: *//p'
}
# The newest offered source version of the upstream Qt of Debian version $1
# (the version itself when it is offered), or nothing.
source_version_for() {
    best=""
    for offered in $(source_versions); do
        [ "${offered%-*}" = "${1%-*}" ] || continue
        if [ -z "$best" ] || [ "$offered" = "$1" ] || { [ "$best" != "$1" ] &&
            dpkg --compare-versions "$offered" gt "$best"; }; then
            best=$offered
        fi
    done
    echo "$best"
}
source_version=$qt_version
if [ ! -f "$qt_prefix/.complete" ] || [ "${1:-}" = patches ]; then
    source_version=$(source_version_for "$qt_version")
    if [ -z "$source_version" ]; then
        echo "No source of Qt ${qt_version%-*} (installed: qt6-base-dev $qt_version) is offered by apt." \
            "Add a deb-src line for this release, or bring the installed Qt to a version whose source" \
            "is offered (as root: apt-get install --only-upgrade qt6-base-dev qt6-base-dev-tools)," \
            "and run this again." >&2
        exit 1
    fi
    if [ "$source_version" != "$qt_version" ]; then
        echo "The source of qt6-base $qt_version is no longer offered; building Qt for Windows from" \
            "$source_version, a Debian revision of the same Qt ${qt_version%-*}." >&2
        qt_prefix=$(prefix_for "$source_version")
    fi
fi
[ "${1:-}" != source-version ] || {
    echo "$source_version"
    exit 0
}

# "patches FOLDER": only unpack the patched source there and list the patches.
if [ "${1:-}" = patches ]; then
    mkdir -p "$2"
    cd "$2"
    unpack_patched_source
    cat applied
    exit 0
fi

# The stamp is written last: a build cut short is started again.
if [ ! -f "$qt_prefix/.complete" ]; then
    echo "Building Qt $source_version for Windows into $qt_prefix (once; about half an hour on 2 cores)"
    rm -rf "$qt_prefix"
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/qt-build-XXXXXX")
    log=$cache/qt-windows-build.log
    trap 'rm -rf "$work"' EXIT
    (
        cd "$work"
        : >"$log"
        unpack_patched_source
        echo "Debian's patches applied: $(tr '\n' ' ' <applied)"
        mkdir build
        cd build
        echo "Configuring (log: $log)"
        # shellcheck disable=SC2086
        run_logged "$log" env CFLAGS="$(compile_flags "$work")" CXXFLAGS="$(compile_flags "$work")" \
            ../source/configure -prefix "$qt_prefix" -xplatform win32-g++ -qt-host-path /usr $qt_configure -- \
            -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
        echo "Building on $jobs cores (log: $log)"
        run_logged "$log" cmake --build . --parallel "$jobs"
        run_logged "$log" cmake --install .
        # What the Windows Qt carries and where its source comes from, for
        # the zip's notice, the tests and the curious: Debian's source
        # description (it names and checksums the source's files), the
        # patches applied, the configure options, Debian's statement of the
        # source's copyrights and licences, and Qt's licence texts.
        notes=$qt_prefix/share/quillmere
        mkdir -p "$notes/licenses"
        cp ../applied "$notes/debian-patches-applied"
        cp ../source/debian/patches/series "$notes/debian-patches-series"
        cp ../qt6-base_*.dsc "$notes/"
        cp ../source/debian/copyright "$notes/debian-copyright"
        cp ../source/LICENSES/*.txt "$notes/licenses/"
        # shellcheck disable=SC2086
        printf '%s ' -xplatform win32-g++ $qt_configure >"$notes/configure-options"
        printf '(compiler flags: %s)\n' "$(compile_flags "<build folder>")" >>"$notes/configure-options"
    )
    echo "$source_version" >"$qt_prefix/.complete"
    rm -rf "$work"
    trap - EXIT
fi
echo "Qt for Windows: $qt_prefix"

[ "${1:-}" = qt ] && exit 0

# The program, against that Qt; configured afresh when the Qt changed.
fresh=""
if [ "$(cat build/windows/.qt-prefix 2>/dev/null)" != "$qt_prefix" ]; then
    fresh=--fresh
fi
cmake --preset windows $fresh -DQUILLMERE_QT_WINDOWS="$qt_prefix"
echo "$qt_prefix" >build/windows/.qt-prefix
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)
echo "Windows zip: $(ls "$source_dir"/build/windows/Quillmere-*-windows-x86_64.zip)"
