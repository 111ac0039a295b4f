#!/bin/sh
# cmake/Rooms.cmake reaches each room's headers through a link in the build
# folder. A tree copied with its build folder and configured afresh (a
# deleted cache, cmake --fresh) must compile its own headers, not the old
# tree's through the old links. A small project stands in for the program:
# one room whose header gives a number, a program in a folder of its own
# (so that the header is found only through the link) that returns it.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/old/room" "$work/old/app"
cat >"$work/old/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.21)
project(fixture LANGUAGES CXX)
include($source_dir/cmake/Rooms.cmake)
add_library(room STATIC room/room.cpp)
quillmere_room_includes(room room)
add_executable(number app/main.cpp)
target_link_libraries(number PRIVATE room)
EOF
printf '%s\n' '#include "room/number.h"' 'int main() { return Number; }' >"$work/old/app/main.cpp"
printf '%s\n' '#pragma once' 'constexpr int Number = 1;' >"$work/old/room/number.h"
printf '%s\n' '#include "number.h"' 'int room() { return Number; }' >"$work/old/room/room.cpp"

# number.h is the old tree's, or the copy's.
built_number() {
    status=0
    "$1/build/number" || status=$?
    echo "$status"
}

cmake -S "$work/old" -B "$work/old/build" -G Ninja >"$work/out" 2>&1 && cmake --build "$work/old/build" >>"$work/out" 2>&1 ||
    { cat "$work/out" >&2; exit 1; }
[ "$(built_number "$work/old")" = 1 ] || { echo "FAIL: the first tree's build does not give 1" >&2; exit 1; }

cp -a "$work/old" "$work/copy"
printf '%s\n' '#pragma once' 'constexpr int Number = 2;' >"$work/copy/room/number.h"
cmake --fresh -S "$work/copy" -B "$work/copy/build" -G Ninja >"$work/out" 2>&1 &&
    cmake --build "$work/copy/build" >>"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
number=$(built_number "$work/copy")
if [ "$number" != 2 ]; then
    echo "FAIL: the copy, configured afresh, compiled the old tree's header (it gives $number, not 2)" >&2
    exit 1
fi
echo "PASS: the copy compiles its own headers"
