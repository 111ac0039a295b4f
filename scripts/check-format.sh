#!/bin/sh
# Fails, naming each file, when a C++ source in the tree is not formatted as
# .clang-format says. A check only: it changes nothing (clang-format -i does).
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
# The tree's files: git's list in a clone, else every source outside the
# build folders (a copy made with git archive has no .git).
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files '*.cpp' '*.h'
    else
        find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's,^\./,,' | sort
    fi
}
count=$(sources | wc -l)
if [ "$count" -eq 0 ]; then
    echo "no C++ sources found to check" >&2
    exit 1
fi
bad=$(sources | while read -r f; do
    "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
    echo "not formatted with $format (run: $format -i FILE):" >&2
    echo "$bad" | sed 's/^/  /' >&2
    exit 1
fi
