#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer programs of tests/fuzz with clang in their
# own build directory and runs each for a bounded time on a working copy of
# its seed corpus, several at once. Prints, per target, the executions and
# the coverage reached, and lists every input that made a target fail.
#   FUZZ_BUILD    build directory (build-fuzz)
#   FUZZ_SECONDS  seconds per target (60)
#   FUZZ_RUNS     executions per target instead of a time bound (unset)
#   FUZZ_JOBS     targets run at once (6)
#   FUZZ_TARGETS  the targets to run (all)
# Exit status: 0 when no target failed, 1 when one did, 0 with a message
# when clang is not installed.
set -u
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-6}

clang=""
for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null 2>&1; then
        clang=$(command -v "$candidate")
        break
    fi
done
if [ -z "$clang" ]; then
    echo "make fuzz: clang++ is not installed; the fuzz targets are skipped."
    exit 0
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DZV_FUZZ=ON -DZV_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target fuzz_targets || exit 1

if [ -n "${FUZZ_TARGETS:-}" ]; then
    targets=$FUZZ_TARGETS
else
    targets=$(cd "$source_dir/tests/fuzz/targets" && ls *.cpp | sed 's/\.cpp$//')
fi

if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export ZV_FUZZ_TMPDIR=${ZV_FUZZ_TMPDIR:-/dev/shm}
fi
if [ -n "${FUZZ_RUNS:-}" ]; then
    bound="-runs=$FUZZ_RUNS"
else
    bound="-max_total_time=$seconds"
fi

run_one() {
    local name=$1
    local work="$build/fuzz-work/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp "$source_dir/tests/fuzz/corpus/$name/"* "$work/corpus/" 2>/dev/null
    "$build/bin/fuzz_$name" $bound -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
        "$work/corpus" >"$work/log" 2>&1
    echo $? >"$work/status"
}
export -f run_one
export build bound source_dir

printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
printf '%-24s %12s %8s %8s  %s\n' target executions cov ft result
for name in $targets; do
    work="$build/fuzz-work/$name"
    done_line=$(grep -E '^#[0-9]+' "$work/log" | tail -1)
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$work/log" | grep -oE '[0-9]+$')
    cov=$(echo "$done_line" | grep -oE 'cov: [0-9]+' | grep -oE '[0-9]+')
    ft=$(echo "$done_line" | grep -oE 'ft: [0-9]+' | grep -oE '[0-9]+')
    if [ "$(cat "$work/status")" = 0 ]; then
        result=ok
    else
        result="FAILED: $(ls "$work/artifacts" | tr '\n' ' ')(see $work/log)"
        failed=1
    fi
    printf '%-24s %12s %8s %8s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $failed
