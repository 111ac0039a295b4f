#!/bin/sh
# Installs what a fresh Debian 12 machine lacks, with apt-get as root or
# through sudo for another user.
#   scripts/install-deps.sh run    building and running Quillmere
#   scripts/install-deps.sh windows  building Quillmere for Windows
#   scripts/install-deps.sh test   building and running, Windows, every test tool
#   scripts/install-deps.sh linux  building and running, every test tool, no Windows
#   scripts/install-deps.sh sources  only the source entries that the Windows
#                                    build's Qt source needs (see below)
set -eu

# Building and running: compiler, CMake, Qt with its X11 platform plugin and
# its translations, the CD libraries, and the free fonts that stand in for
# the designed ones.
run_packages="
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev qt6-multimedia-dev
    libfontconfig-dev libx11-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev
    fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
"
# Testing: sanitizers and fuzzing (clang), benchmarks, the format check, a
# sound server, X11 and Wayland servers with their tools, the accessibility
# bus, the clipboard and OCR that read the Windows build's windows under
# Wine, debootstrap for testing this script in a fresh Debian, and the
# locales the tests use.
test_packages="
    git ccache clang libclang-rt-dev clang-format libbenchmark-dev libxdamage-dev
    pulseaudio pulseaudio-utils
    xvfb xauth openbox wmctrl xdotool x11-utils imagemagick python3 locales
    weston xwayland qt6-wayland
    appstream desktop-file-utils python3-pyatspi at-spi2-core dbus dbus-x11
    xclip tesseract-ocr tesseract-ocr-rus tesseract-ocr-deu
    debootstrap
"
# The Windows build: the cross compiler, Debian's Qt source package and what
# unpacks and builds it (Qt's host tools come from the run group), Qt's
# translations that the zip carries, Wine to run the result, and the free
# fonts that stand in for Windows' own.
windows_packages="
    cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    g++-mingw-w64-x86-64-posix wine wine64 fonts-wine
    dpkg-dev patch perl xz-utils
    fonts-liberation fonts-liberation2 fonts-dejavu-core fonts-urw-base35
"
# Locales whose number and date formats the tests check.
test_locales="en_US.UTF-8 ru_RU.UTF-8 de_DE.UTF-8"

case "${1:-}" in
run)
    packages=$run_packages
    locales=""
    ;;
windows)
    packages=$windows_packages
    locales=""
    ;;
test)
    packages="$run_packages $test_packages $windows_packages"
    locales=$test_locales
    ;;
linux)
    packages="$run_packages $test_packages"
    locales=$test_locales
    ;;
sources)
    packages=""
    locales=""
    ;;
*)
    echo "usage: $0 run|windows|test|linux|sources" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    $as_root apt-get update -q
    # shellcheck disable=SC2086
    $as_root apt-get install -y -q --no-install-recommends $missing
fi

generate=""
for l in $locales; do
    short=$(echo "$l" | sed 's/UTF-8/utf8/')
    locale -a | grep -qx "$short" || generate="$generate $l"
done
if [ -n "$generate" ]; then
    for l in $generate; do
        $as_root sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    done
    $as_root locale-gen
fi

# Qt for Windows is built from Debian's own source package of the Qt we
# build against, which needs a source entry beside each entry of Debian's
# own archive (a host under debian.org; third-party entries are left alone),
# with the same options, so that apt sees no conflicting values.
if [ "$1" != run ] && [ "$1" != linux ] && ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then
    parts=/etc/apt/sources.list.d
    for f in "$parts"/*.sources; do
        case "$f" in */quillmere-sources.sources | *"*"*) continue ;; esac
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /\nURIs:[ \t]*https?:\/\/([a-z0-9.-]+\.)?debian\.org\// && /(^|\n)Types: deb\n/ {
                 sub(/Types: deb\n/, "Types: deb-src\n"); print }' "$f"
    done | $as_root tee "$parts/quillmere-sources.sources" >/dev/null
    cat /etc/apt/sources.list "$parts"/*.list 2>/dev/null |
        sed -n 's,^deb \(\(\[[^]]*\] \)\{0\,1\}https\{0\,1\}://\([a-z0-9.-]*\.\)\{0\,1\}debian\.org/.*\),deb-src \1,p' |
        $as_root tee "$parts/quillmere-sources.list" >/dev/null
    for f in "$parts/quillmere-sources.sources" "$parts/quillmere-sources.list"; do
        if [ -s "$f" ]; then
            echo "Added source entries for Debian's archive: $f"
        else
            $as_root rm -f "$f"
        fi
    done
    $as_root apt-get update -q
fi
