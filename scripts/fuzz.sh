#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each
# for a bounded time; any finding fails the run: a crash, a sanitizer
# report, a leak, a timeout, running out of memory, or a fuzzer that ends
# with an error for any other reason. An unknown target name fails at once.
#   scripts/fuzz.sh              30 seconds per target
#   scripts/fuzz.sh 3600 ini     one hour of the INI target
# The committed seed corpora stay as they are; new inputs go to build/fuzz/corpus.
set -eu
cd "$(dirname "$0")/.."
all="ini integer osrelease meminfo mounts utf16"
seconds=${1:-30}
if [ $# -gt 0 ]; then
    shift
fi
targets=${*:-$all}
for t in $targets; do
    case " $all " in *" $t "*) ;; *)
        echo "no fuzz target named '$t' (there are: $all)" >&2
        exit 2
        ;;
    esac
done

cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz

for t in $targets; do
    mkdir -p "build/fuzz/corpus/$t"
    echo "fuzzing $t for $seconds s"
    log=build/fuzz/fuzz_$t.log
    status=0
    # An input that runs for over 10 s is a timeout; over 2 GB of memory, an
    # out-of-memory finding.
    (cd build/fuzz && ./"fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "corpus/$t" "../../tests/fuzz/corpus/$t") >"$log" 2>&1 || status=$?
    grep -E "stat::(number_of_executed_units|average_exec_per_sec)" "$log" || true
    # libFuzzer ends with a non-zero status on any finding and leaves its
    # input as crash-, leak-, timeout- or oom-: either fails the run.
    if [ "$status" -ne 0 ] || ls build/fuzz/crash-* build/fuzz/leak-* build/fuzz/timeout-* build/fuzz/oom-* \
        2>/dev/null | grep -q .; then
        grep -E "ERROR|SUMMARY|==[0-9]+==" "$log" | head -n 20 >&2 || true
        echo "fuzz target $t failed (status $status); its output is in $log, any input in build/fuzz" >&2
        exit 1
    fi
done
