#!/bin/bash
# Kills under load: cycle after cycle, MHS and post office users queue
# tagged messages (several recipients, unknown names, attachments) and the
# gateway runs; most runs are stopped by SIGKILL at a point chosen from the
# seed: in front of the N-th file change of the gateway, of one start of
# IMPORT.EXE or EXPORT.EXE, or of a utility together with the gateway (the
# whole process group, as when the machine stops), or by a timer. Then clean
# runs drain the queues and every recipient is checked: delivered at least
# once, or reported once if unknown; no partial or empty file in a queue;
# stores and tables pass zvtool's checks after every run that ended; the
# exit code of every run that ended is 2 after a killed utility and 0
# otherwise.
#
#   kill_cycles.sh [--seed S] [--cycles N] [--timer PERCENT] [--plan FILE]
#
# The same seed and cycle count give the same messages and kill points; a
# failing seed reproduces with fewer cycles as long as the fault's cycle is
# inside them. --timer makes that share of the cycles timer kills (0 by
# default), which land wherever the clock says and so do not repeat exactly.
# --plan writes one line per cycle (what was queued and killed) to FILE
# instead of the site's own "plan"; a failed run keeps its site.
# Prints the figures (FIGURES line and a table); exit 0 when nothing failed.
source "$(dirname "$0")/faults_lib.sh"

SEED=1
CYCLES=1000
PLAN=""
TIMER_PCT=0
while [ $# -gt 0 ]; do
    case $1 in
        --seed) SEED=$2; shift 2 ;;
        --cycles) CYCLES=$2; shift 2 ;;
        --plan) PLAN=$2; shift 2 ;;
        --timer) TIMER_PCT=$2; shift 2 ;;
        *) ft_die "usage: kill_cycles.sh [--seed S] [--cycles N] [--timer PERCENT] [--plan FILE]" ;;
    esac
done

ft_site
ft_seed "$SEED"
: >"$FT_WORK/strays"
PLAN=${PLAN:-$FT_WORK/plan}
: >"$PLAN"

# What a run of each program changes and how often it starts, from the last
# run that showed it: the kill points are drawn inside these ranges.
declare -A CHANGES=([INPOST.EXE]=150 [IMPORT.EXE]=15 [EXPORT.EXE]=12)
declare -A STARTS=([IMPORT.EXE]=2 [EXPORT.EXE]=3)
RUN_MS=60
KILLS=0
WRONG_EXIT=0
SETTINGS_DAMAGED=0
CHECK_FAILURES=0
FIRST_WRONG=""
FIRST_STRAY=""
FIRST_CHECK=""
STORES_FAULTY=0

learn() {
    local name changes starts
    for name in INPOST.EXE IMPORT.EXE EXPORT.EXE; do
        read -r changes starts < <(ft_calls "$name")
        if [ "$changes" -gt 0 ]; then
            CHANGES[$name]=$changes
        fi
        if [ "$name" != INPOST.EXE ] && [ "$starts" -gt 0 ]; then
            STARTS[$name]=$starts
        fi
    done
}

set_scan_due() {
    grep -v '^cc:Mail-Last-User-Scan=' "$FT_PUBLIC/ZVCCMAIL.INI" >"$FT_WORK/ini.new"
    mv "$FT_WORK/ini.new" "$FT_PUBLIC/ZVCCMAIL.INI"
}

for ((cycle = 1; cycle <= CYCLES; cycle++)); do
    queued=""
    ft_rand 3
    for ((n = 1; n <= FT_R; n++)); do
        ft_rand 3; known=$((FT_R + 1))
        ft_rand 4; unknown=$((FT_R == 0 ? 1 : 0))
        ft_rand 3; attach=$FT_R
        ft_queue_in "I$cycle-$n" "$known" "$unknown" "$attach"
        queued+=" I$cycle-$n"
    done
    ft_rand 3
    for ((n = 1; n <= FT_R; n++)); do
        ft_rand 3; rcpt=$((FT_R + 1))
        ft_rand 3; attach=$FT_R
        ft_queue_out "O$cycle-$n" "$rcpt" "$attach"
        queued+=" O$cycle-$n"
    done
    ft_rand 4
    ((FT_R == 0)) && set_scan_due
    ft_rand 20
    if ((FT_R == 0)); then
        FT_DIR_USERS=$((FT_DIR_USERS + 1))
        "$ZV_BIN/ccpo" user add "$FT_PO" "Dir, User$FT_DIR_USERS" >/dev/null
    elif ((FT_R == 1 && FT_DIR_USERS > 0)); then
        "$ZV_BIN/ccpo" user remove "$FT_PO" "Dir, User$FT_DIR_USERS" >/dev/null
        FT_DIR_USERS=$((FT_DIR_USERS - 1))
    fi

    ft_rand 100
    choice=$FT_R
    ft_rand 100
    timed=$((FT_R < TIMER_PCT))
    ft_rand 2
    utility=$([ "$FT_R" -eq 0 ] && echo IMPORT.EXE || echo EXPORT.EXE)
    ft_rand 1000000
    draw=$FT_R
    target="" run=0 at=0 group=0 timer=""
    if ((timed)); then
        ms=$((draw % RUN_MS))
        timer=$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))
        fault="timer ${timer}s"
    elif ((choice < 15)); then
        fault="none"
    elif ((choice < 40)); then
        target=INPOST.EXE run=1 at=$((draw % CHANGES[INPOST.EXE] + 1))
        fault="gateway at change $at"
    else
        target=$utility
        run=$((draw / 1000 % STARTS[$target] + 1))
        at=$((draw % CHANGES[$target] + 1))
        group=$((choice >= 75 ? 1 : 0))
        fault="$target start $run at change $at$([ $group -eq 1 ] && echo ' with the gateway')"
    fi
    started=$(date +%s%N)
    ft_run "$target" "$run" "$at" "$group" "$timer"
    elapsed=$((($(date +%s%N) - started) / 1000000))
    [ -n "$FT_KILLED" ] && KILLS=$((KILLS + 1))
    if [ -z "$FT_KILLED" ]; then
        learn
        ((elapsed > 5)) && RUN_MS=$elapsed
    fi

    verdict=""
    if [ -z "$FT_KILLED" ]; then
        [ "$FT_RC" -ne 0 ] && verdict="exit $FT_RC after a run without a kill"
    elif [[ $FT_KILLED == *KILLED* ]] && [ "$group" -eq 0 ] && [ "$target" != INPOST.EXE ]; then
        [ "$FT_RC" -ne 2 ] && verdict="exit $FT_RC after a killed utility ($FT_KILLED)"
    fi
    if [ -n "$verdict" ]; then
        WRONG_EXIT=$((WRONG_EXIT + 1))
        [ -z "$FIRST_WRONG" ] && FIRST_WRONG="cycle $cycle ($fault): $verdict"
    fi
    if ! ft_settings_intact; then
        SETTINGS_DAMAGED=$((SETTINGS_DAMAGED + 1))
        ft_say "cycle $cycle ($fault): settings damaged; restored"
        cp "$FT_WORK/settings.start" "$FT_PUBLIC/ZVCCMAIL.INI"
    fi
    # a parcel that no queued message names is never picked up again
    strays=$(perl "$FT_CHECK" strays "$FT_GATE" | grep -vxF -f "$FT_WORK/strays" 2>/dev/null)
    if [ -n "$strays" ]; then
        printf '%s\n' "$strays" >>"$FT_WORK/strays"
        verdict+="${verdict:+; }stray parcels $(echo $strays)"
        [ -z "$FIRST_STRAY" ] && FIRST_STRAY="cycle $cycle ($fault): $(echo $strays)"
    fi
    ft_rand 10
    picked=$((FT_R < 7))
    ((picked)) && ft_pickup
    # a store or table that a run which ended leaves faulty is counted once,
    # in the cycle that did it; a gateway killed in its user scan may leave a
    # store unfinished, and the next run's scan rebuilds it before writing
    if [ "$FT_RC" -ne 137 ]; then
        ft_store_checks 2>"$FT_WORK/check.err"
        if [ "$FT_CHECK_FAILURES" -gt 0 ] && [ "$STORES_FAULTY" -eq 0 ]; then
            CHECK_FAILURES=$((CHECK_FAILURES + 1))
            verdict+="${verdict:+; }$(head -1 "$FT_WORK/check.err")"
            [ -z "$FIRST_CHECK" ] && FIRST_CHECK="cycle $cycle ($fault): $(head -1 "$FT_WORK/check.err")"
        fi
        STORES_FAULTY=$((FT_CHECK_FAILURES > 0))
    fi
    if [ -n "$PLAN" ]; then
        printf 'cycle %d: queued%s; fault %s; %s; exit %s (%d ms)%s\n' "$cycle" "${queued:- nothing}" \
            "$fault" "${FT_KILLED:-no kill}" "$FT_RC" "$elapsed" "${verdict:+ WRONG: $verdict}" >>"$PLAN"
    fi
done

ft_drain 20
WRONG_EXIT=$((WRONG_EXIT + FT_DRAIN_WRONG))
[ "$FT_DRAIN_WRONG" -gt 0 ] && ft_say "drain: $FT_DRAIN_WRONG clean runs did not end in 0 (last $FT_RC)"
UNDRAINED=0
if ! ft_queues_empty; then
    UNDRAINED=1
    ft_say "the queues did not drain in $FT_DRAIN_RUNS clean runs"
fi
ft_store_checks 2>"$FT_WORK/check.err"
[ "$FT_CHECK_FAILURES" -gt 0 ] && [ "$STORES_FAULTY" -eq 0 ] && CHECK_FAILURES=$((CHECK_FAILURES + 1))
[ "$FT_CHECK_FAILURES" -gt 0 ] && ft_say "$(cat "$FT_WORK/check.err")"
ft_leftovers
ft_verify
ft_add
[ -n "$FIRST_WRONG" ] && ft_say "first wrong exit code: $FIRST_WRONG"
[ -n "$FIRST_STRAY" ] && ft_say "first stray parcel: $FIRST_STRAY"
[ -n "$FIRST_CHECK" ] && ft_say "first store or table check failure: $FIRST_CHECK"
[ "$SETTINGS_DAMAGED" -gt 0 ] && ft_say "settings damaged in $SETTINGS_DAMAGED cycles"

FT_KILLS=$KILLS
FT_CHECKS_FAILED=$CHECK_FAILURES
FT_WRONG_EXIT=$WRONG_EXIT
FT_OTHER=$((SETTINGS_DAMAGED + UNDRAINED))
ft_figures "kills(seed=$SEED,cycles=$CYCLES)"
if [ "$(ft_failures)" -ne 0 ]; then
    echo "kill_cycles: FAILED (seed $SEED, $CYCLES cycles)"
    # timer kills do not repeat: the site and its plan are what is left to look at
    FT_KEEP=1
    exit 1
fi
echo "kill_cycles: ok (seed $SEED, $CYCLES cycles, $KILLS kills)"
