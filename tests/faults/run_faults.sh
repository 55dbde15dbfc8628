#!/bin/bash
# All fault tests, long or short, and one summary table of their figures.
#
#   run_faults.sh [--short] [--seed S] [--cycles N] [--logs DIR] [BIN-DIR]
#
# The long version (the default, "make faults"): 1000 kill cycles (one in ten
# a timer kill), 20 rounds of two runs at once, 50 MB attachments, every full
# and read-only disk case, 300 cycles of killed user scans. --short: 60 kill
# cycles without timer kills, 5 rounds, 2 MB attachments, 40 user scan
# cycles; the same checks. BIN-DIR is the directory of the
# built programs (ZV_BIN, or build/bin). --logs keeps each scenario's whole
# output in DIR (only its last lines are shown). Exit 0 when every scenario
# passed.
here=$(cd "$(dirname "$0")" && pwd)
SEED=1
CYCLES=""
SHORT=0
LOGS=""
while [ $# -gt 0 ]; do
    case $1 in
        --short) SHORT=1; shift ;;
        --seed) SEED=$2; shift 2 ;;
        --cycles) CYCLES=$2; shift 2 ;;
        --logs) LOGS=$2; shift 2 ;;
        -*) echo "usage: run_faults.sh [--short] [--seed S] [--cycles N] [--logs DIR] [BIN-DIR]" >&2; exit 2 ;;
        *) export ZV_BIN=$(cd "$1" && pwd); shift ;;
    esac
done
export ZV_BIN=${ZV_BIN:-$(cd "$here/../.." && pwd)/build/bin}
[ -x "$ZV_BIN/zvccin" ] || { echo "no built zvccin in $ZV_BIN" >&2; exit 2; }

if [ "$SHORT" -eq 1 ]; then
    runs=("kill_cycles.sh --seed $SEED --cycles ${CYCLES:-60}"
        "two_runs.sh --seed $SEED --rounds 5"
        "big_messages.sh --seed $SEED --megabytes 2"
        "full_disks.sh --seed $SEED"
        "scan_announcements.sh --seed $SEED --cycles 40")
else
    runs=("kill_cycles.sh --seed $SEED --cycles ${CYCLES:-1000} --timer 10"
        "two_runs.sh --seed $SEED --rounds 20"
        "big_messages.sh --seed $SEED --megabytes 50"
        "full_disks.sh --seed $SEED"
        "scan_announcements.sh --seed $SEED --cycles 300")
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/zvfaults-run.XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
i=0
for run in "${runs[@]}"; do
    i=$((i + 1))
    echo "== $run"
    # shellcheck disable=SC2086
    bash "$here"/$run >"$out/$i.txt" 2>&1
    rc=$?
    if [ -n "$LOGS" ]; then
        mkdir -p "$LOGS" && cp "$out/$i.txt" "$LOGS/${run%%.sh*}.txt"
    fi
    grep -v '^FIGURES ' "$out/$i.txt" | tail -n 25
    if [ "$rc" -eq 77 ]; then
        continue
    fi
    [ "$rc" -eq 0 ] || status=1
    grep '^FIGURES ' "$out/$i.txt" >>"$out/figures"
done

# One column per scenario, one row per figure.
[ -f "$out/figures" ] || exit 1
echo
awk '
    BEGIN {
        split("kills messages recipients delivered lost false_bounces duplicates unlogged_duplicates repeated_reports " \
              "missing_reports partial_files partial_copies wrong_names check_failures wrong_exit other " \
              "user_changes announcements announcements_lost announcements_repeated table_broadcasts " \
              "stale_tables unnamed_parcels", keys, " ")
        split("kills|messages|recipients|delivered (or reported, when unknown)|lost|false bounces (reports for known recipients)|duplicates|duplicates no line of the log accounts for|reports given more than once|missing reports|partial, empty or stray files in queues|partial copies delivered|attachments under a wrong name|store/table check failures|runs with a wrong exit code|other failed checks" \
              "|post office users added or removed|SMF-71 entries that reached MHS|announcements lost" \
              "|announcements repeated|table broadcasts|last broadcast not the table" \
              "|parcels no message names", labels, "|")
    }
    {
        n++
        for (f = 2; f <= NF; f++) {
            split($f, kv, "=")
            if (kv[1] == "scenario") {
                col[n] = substr($f, 10)
            } else {
                val[n, kv[1]] = kv[2]
            }
        }
    }
    END {
        printf "| %-44s |", "figure"
        for (c = 1; c <= n; c++) printf " %s |", col[c]
        printf "\n|%s|", "----------------------------------------------"
        for (c = 1; c <= n; c++) printf "---|"
        printf "\n"
        for (k = 1; k in keys; k++) {
            printf "| %-44s |", labels[k]
            for (c = 1; c <= n; c++) printf " %s |", ((c, keys[k]) in val) ? val[c, keys[k]] : "-"
            printf "\n"
        }
    }' "$out/figures"
[ "$status" -eq 0 ] && echo "faults: ok" || echo "faults: FAILED"
exit "$status"
