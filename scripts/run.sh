#!/bin/sh
# Installs what is missing, builds Quillmere and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --target Quillmere
exec build/dev/app/Quillmere
