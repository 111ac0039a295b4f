#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, run and test
# Quillmere. Runs apt-get as root, or through sudo for another user.
set -eu

packages="
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libcdio-dev libbenchmark-dev libx11-dev
    fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
    xvfb xauth openbox wmctrl xdotool x11-utils imagemagick python3
"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing
