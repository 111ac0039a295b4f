#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, run and test
# Quillmere. Runs apt-get as root, or through sudo for another user.
set -eu

packages="
    build-essential cmake ninja-build ccache pkg-config git clang libclang-rt-14-dev
    qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libfontconfig-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev qt6-multimedia-dev libbenchmark-dev libx11-dev
    pulseaudio pulseaudio-utils
    g++-mingw-w64-x86-64-posix wine wine64
    fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
    xvfb xauth openbox wmctrl xdotool x11-utils imagemagick python3 locales
    appstream desktop-file-utils python3-pyatspi at-spi2-core dbus dbus-x11
"
# Locales whose number and date formats the tests check.
locales="en_US.UTF-8 ru_RU.UTF-8 de_DE.UTF-8"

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
