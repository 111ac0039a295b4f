#!/bin/sh
# scripts/build-windows.sh picks the Qt source it builds for Windows without
# changing the machine's Qt: the installed Debian version's source when apt
# offers it, else the newest offered Debian revision of the same upstream
# Qt, else it stops and names the command a person may choose to run. apt
# and dpkg-query are stand-ins here that answer from a table and record
# every apt-get call; nothing is installed or downloaded.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
case "$*" in
*source:Version*) printf '%s' "$FAKE_INSTALLED" ;;
*) printf 'install ok installed' ;;
esac
STUB
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/sh
case "$1" in
showsrc)
    for v in $FAKE_OFFERED; do
        printf 'Package: qt6-base\nVersion: %s\n\n' "$v"
    done
    ;;
policy) # the archive's binary: the last offered version
    for v in $FAKE_OFFERED; do :; done
    printf 'qt6-base-dev:\n  Installed: %s\n  Candidate: %s\n' "$FAKE_INSTALLED" "${v:-(none)}"
    ;;
*) exit 1 ;;
esac
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
"$@"
STUB
chmod +x "$work/bin/"*

failures=0
# check INSTALLED "OFFERED..." EXPECTED: EXPECTED is a version, or "stop".
check() {
    log=$work/apt-get.log
    : >"$log"
    status=0
    out=$(PATH="$work/bin:$PATH" FAKE_INSTALLED=$1 FAKE_OFFERED=$2 FAKE_LOG=$log \
        QUILLMERE_CACHE="$work/cache" "$source_dir/scripts/build-windows.sh" source-version 2>"$work/err") ||
        status=$?
    if [ "$3" = stop ]; then
        if [ "$status" -eq 0 ] || ! grep -q 'apt-get install --only-upgrade qt6-base-dev' "$work/err"; then
            echo "FAIL: installed $1, offered [$2]: expected a stop naming the command, got" \
                "status $status, output '$out', errors: $(cat "$work/err")" >&2
            failures=$((failures + 1))
        fi
    elif [ "$status" -ne 0 ] || [ "$(echo "$out" | tail -n 1)" != "$3" ]; then
        echo "FAIL: installed $1, offered [$2]: expected $3, got status $status, output '$out'," \
            "errors: $(cat "$work/err")" >&2
        failures=$((failures + 1))
    fi
    if grep -q ' install' "$log"; then
        echo "FAIL: installed $1, offered [$2]: the script installed packages: $(cat "$log")" >&2
        failures=$((failures + 1))
    fi
}

check 6.4.2+dfsg-10 "6.4.2+dfsg-10" 6.4.2+dfsg-10
check 6.4.2+dfsg-10 "6.4.2+dfsg-12 6.4.2+dfsg-10 6.4.2+dfsg-11" 6.4.2+dfsg-10
check 6.8.2+dfsg-9+deb13u1 "6.8.2+dfsg-9 6.8.2+dfsg-9+deb13u2 6.8.2+dfsg-9+deb13u10 6.9.1-1" 6.8.2+dfsg-9+deb13u10
check 6.4.2+dfsg-10 "6.4.2+dfsg-9" 6.4.2+dfsg-9
check 6.4.2+dfsg-10 "6.5.0+dfsg-1 6.4.20+dfsg-1" stop
check 6.4.2+dfsg-10 "" stop

[ "$failures" -eq 0 ] || exit 1
echo "windows_source: all cases pass"
