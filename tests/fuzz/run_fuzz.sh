#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer programs of tests/fuzz with clang in their
# own build directory and runs each for a bounded time on a working copy of
# its seed corpus, several at once. Prints, per target, the executions and
# the coverage reached, and lists every input that made a target fail (an
# input read for more than 25 seconds counts as a failure too).
#   FUZZ_BUILD    build directory (build-fuzz)
#   FUZZ_SECONDS  seconds per target (60)
#   FUZZ_RUNS     executions per target, ended earlier by the time bound (unset)
#   FUZZ_JOBS     targets run at once (6)
#   FUZZ_TARGETS  the targets to run (all)
#   FUZZ_MERGE    1: afterwards fold each working corpus into tests/fuzz/corpus,
#                 keeping its named inputs (seeds, fixed failures) and adding
#                 the fewest inputs that reach the new branches (set cover on
#                 branches, hit counts left aside, so the corpus stays small)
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
# The sanitizers without their costliest extras: no allocation stack kept
# for each block, no fake stacks, no fill of new blocks, a smaller
# quarantine. Together they took a third of the time of a file reader;
# a failing input is rerun with the defaults to see where its blocks came from.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0:detect_stack_use_after_return=0:max_malloc_fill_size=0:quarantine_size_mb=16}
bound="-max_total_time=$seconds"
if [ -n "${FUZZ_RUNS:-}" ]; then
    bound="$bound -runs=$FUZZ_RUNS"
fi

run_one() {
    local name=$1
    local work="$build/fuzz-work/$name"
    # The working corpus of an earlier run goes on growing; the artifacts
    # and the log are this run's.
    rm -rf "$work/artifacts" "$work/log" "$work/status"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp "$source_dir/tests/fuzz/corpus/$name/"* "$work/corpus/" 2>/dev/null
    # Leaks are not looked for: the log and the look-up caches keep memory
    # from one input to the next, and the check on every such input halves
    # the speed.
    "$build/bin/fuzz_$name" $bound -timeout=25 -detect_leaks=0 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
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

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    for name in $targets; do
        work="$build/fuzz-work/$name"
        kept="$source_dir/tests/fuzz/corpus/$name"
        rm -rf "$work/merged"
        mkdir -p "$work/merged" "$kept"
        # Named inputs stay; the fuzzer's finds are named by their SHA-1.
        find "$kept" -maxdepth 1 -type f ! -regex '.*/[0-9a-f]\{40\}' -exec cp {} "$work/merged/" \;
        "$build/bin/fuzz_$name" -set_cover_merge=1 -use_counters=0 "$work/merged" "$kept" \
            "$work/corpus" >"$work/merge.log" 2>&1 || { echo "merge of $name failed"; continue; }
        find "$kept" -maxdepth 1 -type f -delete
        cp "$work/merged/"* "$kept/"
        echo "$name: $(ls "$kept" | wc -l) inputs kept ($(du -sk "$kept" | cut -f1) KB)"
    done
fi
exit $failed
