#!/bin/sh
# cmake/QtPublicOnly.cmake stops the build of the program's folders where
# they reach for Qt's private parts, and lets the tests do so. A small
# project stands in for the program: a folder "room" checked like the
# program's folders, a folder "tests" that is not. Each case builds it from
# nothing with one fault put in (or none) and checks the outcome and that
# the error names the fault.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The project, into $work/project, with room.cpp, room.h and the room's
# CMake lines as given.
make_project() {
    rm -rf "$work/project" "$work/build"
    mkdir -p "$work/project/room" "$work/project/tests"
    cat >"$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.21)
project(fixture LANGUAGES CXX)
add_subdirectory(room)
add_subdirectory(tests)
include($source_dir/cmake/QtPublicOnly.cmake)
quillmere_qt_public_only(room)
EOF
    printf '%s\n' "$1" '#include "room.h"' 'int room() { return 1; }' >"$work/project/room/room.cpp"
    printf '%s\n' '#pragma once' "$2" 'int room();' >"$work/project/room/room.h"
    printf '%s\n' 'add_library(room STATIC room.cpp room.h)' "$3" >"$work/project/room/CMakeLists.txt"
    # A test may read Qt's private headers: the check must leave it alone.
    # (It is never compiled: nothing depends on it and it is not built.)
    printf '%s\n' '#include <QtWidgets/private/qwidget_p.h>' 'int main() {}' >"$work/project/tests/probe.cpp"
    printf '%s\n' 'add_executable(probe EXCLUDE_FROM_ALL probe.cpp)' >"$work/project/tests/CMakeLists.txt"
}

# Configures and builds the project, its output in $work/out.
build() {
    cmake -S "$work/project" -B "$work/build" -G Ninja >"$work/out" 2>&1 &&
        cmake --build "$work/build" >>"$work/out" 2>&1
}

# check NAME EXPECTED(pass|fail) TEXT-THE-OUTPUT-MUST-HOLD
check() {
    name=$1
    expected=$2
    text=$3
    if build; then outcome=pass; else outcome=fail; fi
    if [ "$outcome" != "$expected" ]; then
        echo "FAIL: $name: the build should $expected, it did not:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! tr -s ' \n' ' ' <"$work/out" | grep -qF -- "$text"; then
        echo "FAIL: $name: the output does not say \"$text\":" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

make_project "" "" ""
check "public Qt only, a test probing a private header" pass ""

make_project "#include <QtWidgets/private/qwidget_p.h>" "" ""
check "a private header in a source" fail "room/room.cpp: #include <QtWidgets/private/qwidget_p.h>"

make_project "" "  #  include \"private/qmenubar_p.h\"" ""
check "a private header in a header, spaced and quoted" fail "room/room.h: # include \"private/qmenubar_p.h\""

make_project "#include <qpa/qplatformtheme.h>" "" ""
check "a platform (QPA) header" fail "room/room.cpp: #include <qpa/qplatformtheme.h>"

make_project "" "" "target_link_libraries(room PRIVATE Qt6::WidgetsPrivate)"
check "a private Qt target linked" fail "room links Qt6::WidgetsPrivate"

make_project "" "" "target_link_libraries(room INTERFACE \$<BUILD_INTERFACE:Qt::GuiPrivate>)"
check "a private Qt target passed on" fail "room links Qt::GuiPrivate"

make_project "" "" "target_include_directories(room PRIVATE /usr/include/qt6/QtWidgets/6.8.2/QtWidgets)"
check "a private include folder" fail "takes the include folder /usr/include/qt6/QtWidgets/6.8.2/QtWidgets"

# The check runs again when a file changes after a good build, and when a
# file is added.
make_project "" "" ""
check "a good first build" pass ""
echo '#include <QtCore/private/qobject_p.h>' >>"$work/project/room/room.cpp"
check "a private header added to a built source" fail "room/room.cpp: #include <QtCore/private/qobject_p.h>"
sed -i '$d' "$work/project/room/room.cpp"
check "taken out again" pass ""
echo '#include <private/qobject_p.h>' >"$work/project/room/extra.h"
check "a new header with a private include" fail "room/extra.h: #include <private/qobject_p.h>"

[ "$failures" -eq 0 ] || {
    echo "$failures case(s) failed" >&2
    exit 1
}
