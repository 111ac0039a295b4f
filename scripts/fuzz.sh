#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each
# for a bounded time; any crash or sanitizer report fails the run.
#   scripts/fuzz.sh            30 seconds per target
#   scripts/fuzz.sh 3600 ini   one hour of the INI target
# The committed seed corpora stay as they are; new inputs go to build/fuzz/corpus.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift 2>/dev/null || true
targets=${*:-"ini integer osrelease meminfo mounts"}

cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz

for t in $targets; do
    mkdir -p "build/fuzz/corpus/$t"
    echo "fuzzing $t for $seconds s"
    (cd build/fuzz && ./"fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
        "corpus/$t" "../../tests/fuzz/corpus/$t" 2>&1 | tail -n 12 | grep -E "stat::(number_of_executed_units|average_exec_per_sec)|ERROR|SUMMARY" || true)
    # libFuzzer exits non-zero on a crash and leaves a crash- file: fail then.
    if ls build/fuzz/crash-* build/fuzz/leak-* build/fuzz/timeout-* 2>/dev/null | grep -q .; then
        echo "fuzz target $t failed; inputs left in build/fuzz" >&2
        exit 1
    fi
done
