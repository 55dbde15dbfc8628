#!/bin/bash
# Full and read-only disks: for each case a fresh site queues messages both
# ways (attachments, an unknown recipient), then the temporary directory, a
# gateway queue or the post office is put on a small tmpfs that is filled,
# or IN\, OUT\ or PUBLIC\ is made read-only by a bind mount, and the gateway
# runs: it may end in 0 only when it got everything through; otherwise the
# exit code is not 0 and the log (or the console, when the log itself cannot
# be written) names the failure. Then the disk is freed, clean runs drain the
# queues and every recipient has the message or a report, once.
# Needs root for the mounts and runs in a mount namespace of its own; without
# them it says so and ends with 77 (skipped).
#
#   full_disks.sh [--seed S] [CASE...]
source "$(dirname "$0")/faults_lib.sh"

SEED=1
CASES=()
while [ $# -gt 0 ]; do
    case $1 in
        --seed) SEED=$2; shift 2 ;;
        -*) ft_die "usage: full_disks.sh [--seed S] [CASE...]" ;;
        *) CASES+=("$1"); shift ;;
    esac
done

if [ "${FT_UNSHARED:-0}" != 1 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "full_disks: skipped: the tmpfs and read-only mounts need root"
        exit 77
    fi
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "full_disks: skipped: no mount namespace can be made here (unshare -m failed)"
        exit 77
    fi
    FT_UNSHARED=1 exec unshare -m --propagation private bash "$0" --seed "$SEED" "${CASES[@]}"
fi

# case  where (a site path)  how
TABLE="temp_full       temp/run         full
in_full         mhs/GATES/CCMAIL/IN       full
iparcel_full    mhs/GATES/CCMAIL/IPARCEL  full
oparcel_full    mhs/GATES/CCMAIL/OPARCEL  full
po_full         po               full
in_readonly     mhs/GATES/CCMAIL/IN       readonly
out_readonly    mhs/GATES/CCMAIL/OUT      readonly
public_readonly mhs/GATES/CCMAIL/PUBLIC   readonly"

FAILED=0
FT_WRONG_EXIT=0
FT_OTHER=0
FT_CHECKS_FAILED=0
RESULTS=""
FAILURE_WORDS='error|cannot|could not|unable|invalid|full|space|read-only|fail|denied|not written'

# mount_full DIR: DIR on a small tmpfs that holds its files and nothing more
# (no free blocks, no free inodes).
mount_full() {
    local dir=$1 stash=$FT_WORK/stash
    rm -rf "$stash"
    cp -a "$dir" "$stash"
    local need files
    need=$(du -sk "$stash" | cut -f1)
    files=$(find "$stash" | wc -l)
    mount -t tmpfs -o size=$((need + 64))k,nr_inodes=$((files + 2)) tmpfs "$dir" || return 1
    cp -a "$stash/." "$dir/"
    dd if=/dev/zero of="$dir/zz.fil" bs=4k >/dev/null 2>&1
    dd if=/dev/zero of="$dir/zz2.fil" bs=1 >/dev/null 2>&1
    return 0
}

# unmount DIR: the files written on the tmpfs or through the bind mount
# stay in DIR.
unmount() {
    local dir=$1 stash=$FT_WORK/stash
    rm -f "$dir/zz.fil" "$dir/zz2.fil"
    rm -rf "$stash"
    cp -a "$dir" "$stash"
    umount "$dir" || return 1
    rm -rf "$dir"
    cp -a "$stash" "$dir"
}

run_case() {
    local name=$1 where=$2 how=$3 problems=""
    ft_site
    ft_seed "$SEED"
    local n
    for n in 1 2 3; do
        ft_queue_in "I$n" 2 $((n == 2 ? 1 : 0)) $((n - 1))
        ft_queue_out "O$n" "$n" $((n - 1))
    done
    local dir=$FT_WORK/$where
    mkdir -p "$dir"
    [ "$name" = temp_full ] && FT_RUN_TEMP=$dir
    local log=$FT_PUBLIC/ZVCCMAIL.LOG
    local lines=0
    [ -f "$log" ] && lines=$(wc -l <"$log")
    if [ "$how" = full ]; then
        mount_full "$dir" || ft_die "cannot mount a tmpfs on $dir"
    else
        mount --bind "$dir" "$dir" && mount -o remount,ro,bind "$dir" ||
            ft_die "cannot make $dir read-only"
    fi
    ft_run
    local rc=$FT_RC
    ft_pickup
    local said
    said=$( (tail -n +$((lines + 1)) "$log" 2>/dev/null; cat "$FT_OUT") | grep -aiE "$FAILURE_WORDS" | head -1)
    if [ "$rc" -eq 0 ]; then
        if ! ft_queues_empty; then
            problems+=" exit 0 with work left undone;"
            FT_WRONG_EXIT=$((FT_WRONG_EXIT + 1))
        fi
    elif [ -z "$said" ]; then
        problems+=" exit $rc but the log names no failure;"
        FT_OTHER=$((FT_OTHER + 1))
    fi
    unmount "$dir" || ft_die "cannot unmount $dir"
    unset FT_RUN_TEMP
    ft_drain 10
    if ! ft_queues_empty; then
        problems+=" not drained after the disk was freed;"
        FT_OTHER=$((FT_OTHER + 1))
    fi
    if [ "$FT_DRAIN_WRONG" -ne 0 ]; then
        problems+=" $FT_DRAIN_WRONG clean runs did not end in 0;"
        FT_WRONG_EXIT=$((FT_WRONG_EXIT + FT_DRAIN_WRONG))
    fi
    ft_store_checks
    FT_CHECKS_FAILED=$((FT_CHECKS_FAILED + FT_CHECK_FAILURES))
    [ "$FT_CHECK_FAILURES" -eq 0 ] || problems+=" store or table check failed;"
    ft_leftovers
    ft_verify
    ft_add
    local figure value
    for figure in lost false_bounces missing_reports duplicates unlogged_duplicates repeated_reports \
        partial_copies queue_problems wrong_names; do
        value=FT_FIG_$figure
        [ "${!value}" -eq 0 ] || problems+=" $figure ${!value};"
    done
    [ "$FT_LEFTOVERS" -eq 0 ] || problems+=" $FT_LEFTOVERS files left in the queues;"
    RESULTS+=$(printf '%-16s exit %-3s %-8s %s' "$name" "$rc" "$([ -z "$problems" ] && echo ok || echo FAILED)" \
        "${problems:-${said:0:70}}")$'\n'
    [ -z "$problems" ] || FAILED=$((FAILED + 1))
    ft_cleanup
}

while read -r name where how; do
    if [ ${#CASES[@]} -gt 0 ] && [[ " ${CASES[*]} " != *" $name "* ]]; then
        continue
    fi
    run_case "$name" "$where" "$how"
done <<<"$TABLE"
printf '%s' "$RESULTS"
ft_figures "full_disks(cases=$(printf '%s' "$RESULTS" | grep -c .),failed=$FAILED)"
if [ "$FAILED" -ne 0 ]; then
    echo "full_disks: FAILED"
    exit 1
fi
echo "full_disks: ok"
