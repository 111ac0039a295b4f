#!/bin/sh
# Installs what building and running need, builds Quillmere (no tests, no
# benchmarks) and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release
cmake --build --preset release
exec build/release/app/Quillmere
