#!/bin/bash
# User scans stopped part way: cycle after cycle the administrator adds and
# removes post office users (ccpo user add, user remove), the user scan is
# made due and the gateway runs, with SMF-71 output on and one exchange
# partner; most runs are killed (SIGKILL) in front of a file change chosen
# from the seed. MHS takes what the gateway queued after every run. Then
# clean scans run until nothing changes, and the announcements are counted
# as the receiving hosts saw them: the SMF-71 updates, applied in order,
# must leave exactly the post office's users; the last table broadcast must
# be the host user table as it is; stores and tables pass zvtool's checks
# (after the clean scans: a kill inside a store change leaves it for the
# next scan to repair); nothing is left in the queues, not even a whole
# parcel that no message names (a kill between a directory message's parcel
# and the message). Repeated announcements are counted, not failed (a kill
# after a send and before its record is dropped repeats it).
#
#   scan_announcements.sh [--seed S] [--cycles N] [--plan FILE]
#
# Prints the figures (FIGURES line); exit 0 when nothing was lost.
source "$(dirname "$0")/faults_lib.sh"

SEED=1
CYCLES=300
PLAN=""
while [ $# -gt 0 ]; do
    case $1 in
        --seed) SEED=$2; shift 2 ;;
        --cycles) CYCLES=$2; shift 2 ;;
        --plan) PLAN=$2; shift 2 ;;
        *) ft_die "usage: scan_announcements.sh [--seed S] [--cycles N] [--plan FILE]" ;;
    esac
done

ft_site
ft_seed "$SEED"
[ -n "$PLAN" ] && : >"$PLAN"
"$ZV_BIN/mhsim" gateway "$FT_MHS" CCMAIL --set SMF71-Dir-Sync-With=DIRAGENT@NOVELL \
    >"$FT_WORK/setup.txt" 2>&1 || ft_die "settings not set: $(cat "$FT_WORK/setup.txt")"
printf 'PARTNER 1\r\n' >"$FT_PUBLIC/ZVCCMAIL.DA"

set_scan_due() {
    grep -v '^cc:Mail-Last-User-Scan=' "$FT_PUBLIC/ZVCCMAIL.INI" >"$FT_WORK/ini.new"
    mv "$FT_WORK/ini.new" "$FT_PUBLIC/ZVCCMAIL.INI"
}

CHANGES=60
KILLS=0
NEXT_USER=0
PRESENT=()
for ((cycle = 1; cycle <= CYCLES; cycle++)); do
    done_here=""
    ft_rand 3
    for ((n = 0; n < FT_R; n++)); do
        ft_rand 3
        if ((FT_R > 0 || ${#PRESENT[@]} == 0)); then
            NEXT_USER=$((NEXT_USER + 1))
            name="Dir, User$NEXT_USER"
            "$ZV_BIN/ccpo" user add "$FT_PO" "$name" >/dev/null || ft_die "user add $name"
            PRESENT+=("$name")
            done_here+=" +$NEXT_USER"
        else
            ft_rand ${#PRESENT[@]}
            name=${PRESENT[$FT_R]}
            "$ZV_BIN/ccpo" user remove "$FT_PO" "$name" >/dev/null || ft_die "user remove $name"
            PRESENT=("${PRESENT[@]:0:FT_R}" "${PRESENT[@]:FT_R+1}")
            done_here+=" -${name#Dir, User}"
        fi
    done
    set_scan_due
    ft_rand 100
    choice=$FT_R
    ft_rand 1000000
    if ((choice < 20)); then
        fault="none"
        ft_run
    else
        at=$((FT_R % CHANGES + 1))
        fault="gateway at change $at"
        ft_run INPOST.EXE 1 "$at" 0
    fi
    if [ -n "$FT_KILLED" ]; then
        KILLS=$((KILLS + 1))
    else
        read -r changes _ < <(ft_calls INPOST.EXE)
        ((changes > CHANGES)) && CHANGES=$changes
    fi
    ft_pickup
    if [ -n "$PLAN" ]; then
        printf 'cycle %d: users%s; fault %s; %s; exit %s\n' "$cycle" "${done_here:- unchanged}" \
            "$fault" "${FT_KILLED:-no kill}" "$FT_RC" >>"$PLAN"
    fi
done

# Clean scans until one announces nothing and changes no table.
WRONG_EXIT=0
for ((run = 1; run <= 3; run++)); do
    set_scan_due
    ft_run
    [ "$FT_RC" -eq 0 ] || WRONG_EXIT=$((WRONG_EXIT + 1))
    ft_pickup
done
[ "$WRONG_EXIT" -gt 0 ] && ft_say "$WRONG_EXIT clean runs did not end in 0 (last $FT_RC)"
ft_store_checks 2>"$FT_WORK/check.err"
CHECK_FAILURES=$FT_CHECK_FAILURES
[ "$CHECK_FAILURES" -gt 0 ] && ft_say "$(cat "$FT_WORK/check.err")"
ft_leftovers
# whole parcels left in IPARCEL\ (every message was taken: no message names them)
UNNAMED=$(grep -c '/IPARCEL/[0-9A-F]\{8\}$' "$FT_WORK/leftovers")
FT_LEFTOVERS=$((FT_LEFTOVERS - UNNAMED))
problems=0
[ -s "$FT_ARCHIVE/problems" ] && problems=$(wc -l <"$FT_ARCHIVE/problems") &&
    ft_say "pickup: $(head -3 "$FT_ARCHIVE/problems" | tr '\n' ' ')"

"$ZV_BIN/ccpo" user list "$FT_PO" >"$FT_WORK/users" || ft_die "user list"
while IFS='=' read -r name value; do
    printf -v "AN_$name" '%s' "$value"
done < <(perl "$FT_SOURCE/announcement_check.pl" "$FT_ARCHIVE" "$FT_WORK/users" \
    "$FT_PUBLIC/CCMAIL.TAB")
LOST=$((${AN_missing:-0} + ${AN_stale:-0}))

printf 'FIGURES scenario=announcements(seed=%s,cycles=%s) kills=%s user_changes=%s announcements=%s announcements_lost=%s announcements_repeated=%s table_broadcasts=%s stale_tables=%s unnamed_parcels=%s partial_files=%s check_failures=%s wrong_exit=%s\n' \
    "$SEED" "$CYCLES" "$KILLS" "$((NEXT_USER * 2 - ${#PRESENT[@]} + ${#FT_USERS[@]}))" \
    "${AN_entries:-0}" "$LOST" "${AN_repeated:-0}" "${AN_broadcasts:-0}" "${AN_stale_table:-1}" \
    "$UNNAMED" \
    "$((FT_LEFTOVERS + problems))" "$CHECK_FAILURES" "$WRONG_EXIT"
if ((LOST + ${AN_stale_table:-1} + UNNAMED + FT_LEFTOVERS + problems + CHECK_FAILURES + WRONG_EXIT > 0)); then
    echo "scan_announcements: FAILED (seed $SEED, $CYCLES cycles)"
    exit 1
fi
echo "scan_announcements: ok (seed $SEED, $CYCLES cycles, $KILLS kills)"
