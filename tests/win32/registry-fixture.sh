#!/bin/sh
# Writes the test key that the registry cases read, with Wine's own reg.exe.
# Each write is tried a few times: right after the prefix is made, Wine's
# reg.exe now and then fails a write that succeeds a moment later.
set -eu
wine=$1
key='HKLM\Software\Quillmere\Test'
add() {
    for attempt in 1 2 3 4 5; do
        "$wine" reg add "$key" "$@" /f && return 0
        sleep 1
    done
    echo "reg add $key $* failed $attempt times" >&2
    return 1
}
add /v Text /t REG_SZ /d "Quillmere тест"
add /v Expandable /t REG_EXPAND_SZ /d '%SystemRoot%\quillmere'
add /v Number /t REG_DWORD /d 42
add /v Bytes /t REG_BINARY /d 0102
"$wine" reg delete 'HKLM\Software\Quillmere\NoSuchKey' /f >/dev/null 2>&1 || true
