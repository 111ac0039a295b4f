#!/bin/sh
# Runs the accessibility test in a D-Bus session of its own with the AT-SPI
# bus, using the system's python3 (for python3-pyatspi).
set -eu
here=$(dirname "$0")
exec dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    sleep 1
    /usr/bin/python3 "$0" "$@"
    status=$?
    kill $launcher 2>/dev/null || true
    exit $status
' "$here/quillmere_a11y.py" "$@"
