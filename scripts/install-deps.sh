#!/bin/sh
# Installs what a fresh Debian 12 machine lacks, with apt-get as root or
# through sudo for another user.
#   scripts/install-deps.sh run    building and running Quillmere
#   scripts/install-deps.sh test   that, and every test tool
set -eu

# Building and running: compiler, CMake, Qt with its X11 platform plugin, the
# CD libraries, and the free fonts that stand in for the designed ones.
run_packages="
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-multimedia-dev
    libfontconfig-dev libx11-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev
    fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
"
# Testing: sanitizers and fuzzing (clang), benchmarks, the format check, a
# sound server, X11 and Wayland servers with their tools, the accessibility
# bus, the Windows cross compiler and Wine, and the locales the tests use.
test_packages="
    git ccache clang libclang-rt-14-dev clang-format libbenchmark-dev libxdamage-dev
    pulseaudio pulseaudio-utils
    xvfb xauth openbox wmctrl xdotool x11-utils imagemagick python3 locales
    weston xwayland qt6-wayland
    appstream desktop-file-utils python3-pyatspi at-spi2-core dbus dbus-x11
    g++-mingw-w64-x86-64-posix wine wine64
"
# Locales whose number and date formats the tests check.
test_locales="en_US.UTF-8 ru_RU.UTF-8 de_DE.UTF-8"

case "${1:-}" in
run)
    packages=$run_packages
    locales=""
    ;;
test)
    packages="$run_packages $test_packages"
    locales=$test_locales
    ;;
*)
    echo "usage: $0 run|test" >&2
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
