#!/bin/sh
# Runs a command with a private PulseAudio server whose only sink is a null
# sink: real sound output, heard by no one. The server ends with the command.
set -eu

runtime=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$runtime"' EXIT INT TERM
export XDG_RUNTIME_DIR="$runtime" HOME="$runtime"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --log-target=file:"$runtime/pulse.log" \
    --load="module-null-sink sink_name=quillmere_null" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/native" &
server=$!
export PULSE_SERVER="unix:$runtime/native"
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "PulseAudio did not start:" >&2
        cat "$runtime/pulse.log" >&2 || true
        exit 1
    fi
    sleep 0.1
done
"$@"
