#!/bin/sh
# Runs a command as an ordinary user, for tests of faults that root would
# hide (root ignores file permissions). As root, the user quillmere-test is
# made once and the command runs as that user; as anybody else, as is.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
user=quillmere-test
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
# A runtime folder of the user's own, so that Qt does not complain.
runtime=$(mktemp -d /tmp/quillmere-unprivileged-XXXXXX)
chown "$user" "$runtime"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
runuser -u "$user" -- env XDG_RUNTIME_DIR="$runtime" HOME=/tmp "$@"
