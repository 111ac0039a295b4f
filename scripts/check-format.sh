#!/bin/sh
# Fails, naming each file, when a C++ source in the tree is not formatted as
# .clang-format says. A check only: it changes nothing (clang-format -i does).
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
bad=$(git ls-files '*.cpp' '*.h' | while read -r f; do
    "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
    echo "not formatted with $format (run: $format -i FILE):" >&2
    echo "$bad" | sed 's/^/  /' >&2
    exit 1
fi
