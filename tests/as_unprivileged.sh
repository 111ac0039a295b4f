#!/bin/sh
# Runs a test program as an ordinary user, for faults that root would hide
# (root ignores file permissions). As root, the user quillmere-test is made
# (and removed afterwards) and a copy of the program runs as that user, from
# a folder of its own (the build tree may sit where only root can reach); as
# anybody else, the program runs as it is.
#   as_unprivileged.sh PROGRAM [ARGUMENTS...]
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
user=quillmere-test
created=""
if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    created=yes
fi
# Also the user's runtime folder, so that Qt does not complain.
home=$(mktemp -d /tmp/quillmere-unprivileged-XXXXXX)
# The user goes again with the test, if the test made it.
trap 'rm -rf "$home"; [ -z "$created" ] || userdel "$user"' EXIT
program="$home/$(basename "$1")"
cp "$1" "$program"
shift
chown -R "$user" "$home"
chmod 700 "$home"
status=0
runuser -u "$user" -- env XDG_RUNTIME_DIR="$home" HOME="$home" "$program" "$@" || status=$?
exit "$status"
