# Shared parts of the fault tests: a site made with mhsim and ccpo in a
# scratch directory, uniquely tagged messages both ways with a manifest of
# what every recipient must receive, gateway runs with a kill at an exact
# point, MHS picking up IN\, and the final count. Source it; ZV_BIN names the
# built programs. Not a test itself.
#
# ft_site                 the site under $FT_WORK (in FT_TMP, /dev/shm or TMPDIR;
#                         removed at exit unless FT_KEEP=1)
# ft_queue_in TAG N_KNOWN N_UNKNOWN N_ATTACH   a message from MHS
# ft_queue_out TAG N_RCPT N_ATTACH             a message from a post office user
# ft_run [TARGET RUN AT GROUP [TIMER]]         one gateway run (FT_RC, FT_KILLED)
# ft_pickup                                    MHS takes what the gateway queued
# ft_drain                                     clean runs until the queues are empty
# ft_verify                                    figures into FT_FIG_* variables
set -u

: "${ZV_BIN:?ZV_BIN must name the directory of the built programs}"
FT_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FT_CHECK=$FT_SOURCE/fault_check.pl
FT_USERS=("Jones, Ann" "Brown, Bob" "Lee, Kim" "Diaz, Eva")
FT_MHS_USERS=("r1@SALES" "r2@SALES" "r3@EAST" "r4@EAST (Four)" "r5@WEST")
export ZV_TICK_MS=0

ft_say() { printf '%s\n' "$*" >&2; }
ft_die() {
    ft_say "faults: $*"
    exit 1
}

ft_cleanup() {
    if [ -n "${FT_WORK:-}" ] && [ -d "$FT_WORK" ] && [ "${FT_KEEP:-0}" != 1 ]; then
        chmod -R u+rwx "$FT_WORK" 2>/dev/null
        rm -rf "$FT_WORK"
    elif [ -n "${FT_WORK:-}" ] && [ -d "$FT_WORK" ]; then
        ft_say "site kept in $FT_WORK"
    fi
}

# ft_dos PATH: the drive form (C:\...) of a host path (ZV_DRIVES is C=/).
ft_dos() {
    local path=${1//\//\\}
    printf 'C:%s' "$path"
}

# ft_shim: builds the preloaded kill library once per work directory.
ft_shim() {
    FT_SHIM=$FT_WORK/fault_point.so
    g++ -std=c++20 -O2 -shared -fPIC -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=0 \
        -o "$FT_SHIM" "$FT_SOURCE/fault_point.cpp" -ldl ||
        ft_die "cannot build the kill library (g++ needed)"
}

# ft_site: mail root, gateway CCMAIL with the built kit, post office
# ACCOUNTING with the gateway account MHS and the users of FT_USERS, the user
# scan mapped to the store CCMAIL.
ft_site() {
    # in memory when the machine has it: the gateway flushes every queue
    # file, and a kill loses nothing that a flush would keep
    local base=${FT_TMP:-}
    if [ -z "$base" ]; then
        base=${TMPDIR:-/tmp}
        [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
    fi
    # never the root: every path of the site is below this directory
    FT_WORK=$(mktemp -d "$base/zvfaults.XXXXXX") && [ -d "$FT_WORK" ] ||
        ft_die "cannot make the site's directory in $base"
    trap ft_cleanup EXIT
    FT_MHS=$FT_WORK/mhs
    FT_PO=$FT_WORK/po
    FT_GATE=$FT_MHS/GATES/CCMAIL
    FT_PUBLIC=$FT_GATE/PUBLIC
    FT_ARCHIVE=$FT_WORK/archive
    FT_MANIFEST=$FT_WORK/manifest
    FT_FILES=$FT_WORK/files
    mkdir -p "$FT_ARCHIVE" "$FT_FILES" "$FT_WORK/temp"
    : >"$FT_MANIFEST"
    export ZV_DRIVES="C=/"
    ft_shim
    local B=$ZV_BIN
    {
        "$B/mhsim" init "$FT_MHS" &&
            "$B/ccpo" init "$FT_PO" --name ACCOUNTING --password popw &&
            "$B/ccpo" gateway add "$FT_PO" MHS --password gwpw &&
            for user in "${FT_USERS[@]}"; do "$B/ccpo" user add "$FT_PO" "$user" || exit 1; done &&
            "$B/mhsim" gateway "$FT_MHS" CCMAIL --po-path "$FT_PO" --po-name ACCOUNTING \
                --po-password popw --gw-name MHS --gw-password gwpw
    } >"$FT_WORK/setup.txt" 2>&1 || ft_die "site set-up failed: $(cat "$FT_WORK/setup.txt")"
    printf 'ACCOUNTING\377CCMAIL\377CCWG\r\n' >"$FT_PUBLIC/ZVCCMAIL.MAP"
    cp "$FT_PUBLIC/ZVCCMAIL.INI" "$FT_WORK/settings.start"
    FT_DIR_USERS=0
}

# ft_seed N / ft_rand N: the test's own random numbers (bash reseeds RANDOM
# in subshells, which would make a run depend on more than its seed);
# ft_rand sets FT_R to a number from 0 to N-1.
ft_seed() { FT_STATE=$(($1 & 0x7fffffff)); }
ft_rand() {
    FT_STATE=$(((FT_STATE * 1103515245 + 12345) & 0x7fffffff))
    FT_R=$(((FT_STATE >> 8) % $1))
}
ft_seed 1

# ft_attachments TAG COUNT: makes the files f1.dat.. for TAG; sets FT_ATTACH
# (the --attach options) and FT_ATTACHED (the manifest column).
ft_attachments() {
    local tag=$1 count=$2 i
    FT_ATTACH=()
    FT_ATTACHED=""
    mkdir -p "$FT_FILES/$tag"
    for ((i = 1; i <= count; i++)); do
        ft_rand "${FT_MAX_ATTACH:-3000}"
        local size=$((FT_R + 1))
        yes "ATT $tag $i xxxxxxxxxxxxxxxx" | head -c "$size" >"$FT_FILES/$tag/f$i.dat"
        FT_ATTACH+=(--attach "$FT_FILES/$tag/f$i.dat")
        FT_ATTACHED+="${FT_ATTACHED:+,}f$i.dat:$size"
    done
    FT_ATTACHED=${FT_ATTACHED:--}
}

# ft_body TAG: a text of a few lines that ends in "END TAG".
ft_body() {
    local tag=$1 i
    ft_rand 12
    {
        echo "Tag $tag"
        for ((i = 0; i < FT_R; i++)); do echo "line $i of the message $tag"; done
        echo "END $tag"
    } >"$FT_FILES/$tag.txt"
}

# ft_queue_in TAG N_KNOWN N_UNKNOWN N_ATTACH: MHS queues a message for the
# gateway to N_KNOWN post office users and N_UNKNOWN unknown names.
ft_queue_in() {
    local tag=$1 known=$2 unknown=$3 count=$4 i args=() user
    ft_body "$tag"
    ft_attachments "$tag" "$count"
    ft_rand ${#FT_USERS[@]}
    local start=$FT_R
    for ((i = 0; i < known + unknown; i++)); do
        if ((i < known)); then
            user=${FT_USERS[$(((start + i) % ${#FT_USERS[@]}))]}
            printf 'IN\t%s\t%s\tknown\t%s\n' "$tag" "$user" "$FT_ATTACHED" >>"$FT_MANIFEST"
        else
            user="Nobody, ${tag}x$i"
            printf 'IN\t%s\t%s\tunknown\t%s\n' "$tag" "$user" "$FT_ATTACHED" >>"$FT_MANIFEST"
        fi
        if ((i == 0)); then
            args+=(--to "MAIL@CCMAIL {$user}")
        else
            args+=(--cc "MAIL@CCMAIL {$user}")
        fi
    done
    ft_rand 9
    "$ZV_BIN/mhsim" send "$FT_MHS" CCMAIL --from "s$FT_R@SALES (Sender)" "${args[@]}" \
        "${FT_ATTACH[@]}" --subject "[$tag] from MHS" --body-file "$FT_FILES/$tag.txt" \
        --message-id "$tag" >/dev/null || ft_die "mhsim send $tag failed"
}

# ft_queue_out TAG N_RCPT N_ATTACH: a post office user sends a message to
# N_RCPT MHS users (the third as a blind copy).
ft_queue_out() {
    local tag=$1 count=$2 attach=$3 i args=() address option
    ft_body "$tag"
    ft_attachments "$tag" "$attach"
    ft_rand ${#FT_MHS_USERS[@]}
    local start=$FT_R
    for ((i = 0; i < count; i++)); do
        address=${FT_MHS_USERS[$(((start + i) % ${#FT_MHS_USERS[@]}))]}
        option=--cc
        ((i == 0)) && option=--to
        ((i == 2)) && option=--bcc
        args+=("$option" "$address at MHS")
        printf 'OUT\t%s\t%s\t%s\n' "$tag" "${address%% (*}" "$FT_ATTACHED" >>"$FT_MANIFEST"
    done
    ft_rand ${#FT_USERS[@]}
    "$ZV_BIN/ccpo" send "$FT_PO" --from "${FT_USERS[$FT_R]}" "${args[@]}" "${FT_ATTACH[@]}" \
        --subject "[$tag] to MHS" --body-file "$FT_FILES/$tag.txt" >/dev/null ||
        ft_die "ccpo send $tag failed"
}

# ft_run [TARGET RUN AT GROUP [TIMER]]: starts the gateway as the MHS host
# does (own process group, PUBLIC as current directory, a fresh temporary
# directory, or FT_RUN_TEMP when set). With TARGET, the RUN-th start of that
# program in this run is killed in front of its AT-th file change (its
# process group when GROUP is 1); with TIMER (seconds), the process group is
# killed after that time.
# Sets FT_RC (137 when the gateway was killed), FT_KILLED (what was killed,
# empty when nothing), FT_CALLS (the record of the starts) and FT_OUT.
ft_run() {
    local target=${1:-} run=${2:-0} at=${3:-0} group=${4:-0} timer=${5:-}
    local calls=$FT_WORK/calls temp
    rm -rf "$calls"
    mkdir -p "$calls"
    temp=${FT_RUN_TEMP:-$(mktemp -d "$FT_WORK/temp/run.XXXXXX")}
    FT_OUT=$FT_WORK/run.out
    (
        cd "$FT_PUBLIC" &&
            exec env LD_PRELOAD="$FT_SHIM" ZVF_DIR="$calls" ZVF_TARGET="$target" ZVF_RUN="$run" \
                ZVF_AT="$at" ZVF_GROUP="$group" MAIL="$(ft_dos "$FT_MHS")\\" \
                setsid ./INPOST.EXE "$(ft_dos "$FT_GATE")\\" "$(ft_dos "$temp")\\" \
                </dev/null >"$FT_OUT" 2>&1
    ) &
    local pid=$!
    if [ -n "$timer" ]; then
        sleep "$timer"
        kill -KILL -- "-$pid" 2>/dev/null && echo "TIMER" >>"$calls/calls"
    fi
    wait "$pid" 2>/dev/null
    FT_RC=$?
    # nothing of the run may outlive it (killed children may stay zombies
    # for a while, waiting for whoever adopts orphans here)
    while ft_group_alive "$pid"; do sleep 0.01; done
    FT_CALLS=$calls/calls
    FT_KILLED=$(grep -h -E 'KILLED|TIMER' "$FT_CALLS" 2>/dev/null | head -1)
    [ -n "${FT_RUN_TEMP:-}" ] || rm -rf "$temp"
}

# ft_group_alive PGID: a process of the group is still running.
ft_group_alive() {
    kill -0 -- "-$1" 2>/dev/null || return 1
    local stat fields
    for stat in /proc/[0-9]*/stat; do
        { read -r fields <"$stat"; } 2>/dev/null || continue
        fields=${fields##*) } # state ppid pgrp ...
        set -- "$1" $fields
        [ "$4" = "$1" ] && [ "$2" != Z ] && return 0
    done
    return 1
}

# ft_calls NAME: the largest number of file changes of a start of NAME in
# the last run, and the number of its starts: "CHANGES STARTS".
ft_calls() {
    awk -v n="$1" '$1 == n && $3 ~ /^[0-9]+$/ { if ($3 > m) m = $3; s++ } END { print m + 0, s + 0 }' \
        "$FT_CALLS" 2>/dev/null || echo "0 0"
}

ft_pickup() {
    perl "$FT_CHECK" pickup "$FT_GATE" "$FT_ARCHIVE" || ft_die "pickup failed"
}

# ft_settings_intact: the account and path settings are still in the file.
ft_settings_intact() {
    local key
    for key in cc:Mail-Path cc:Mail-Post-Office-Name cc:Mail-Post-Office-Password \
        cc:Mail-Gateway-Name cc:Mail-Gateway-Password; do
        grep -q "^$key=" "$FT_PUBLIC/ZVCCMAIL.INI" 2>/dev/null || return 1
    done
}

# ft_queues_empty: nothing waits in OUT\, in PUBLIC\ (an export kept for
# redelivery, or in a journal entry) nor in the post office's queue for the
# gateway. Files named by FT_IGNORE (a find -name pattern) are not counted.
ft_queues_empty() {
    [ -z "$(find "$FT_GATE/OUT" -type f ! -name MAIL.FLG ! -name "${FT_IGNORE:-MAIL.FLG}" -print -quit)" ] &&
        [ ! -e "$FT_PUBLIC/EXPORT.DAT" ] &&
        [ -z "$(find "$FT_PUBLIC" -maxdepth 1 -name '*.SN0' -print -quit)" ] &&
        ! grep -qaxE 'Queue: MHS'$'\r''?' "$FT_PO"/MSGS/* 2>/dev/null
}

# ft_drain [MAX]: clean runs (each followed by a pickup) until the queues
# are empty; FT_DRAIN_RUNS counts them, FT_DRAIN_WRONG the runs not ending in 0.
ft_drain() {
    local max=${1:-15}
    FT_DRAIN_RUNS=0
    FT_DRAIN_WRONG=0
    while ((FT_DRAIN_RUNS < max)); do
        ft_run
        FT_DRAIN_RUNS=$((FT_DRAIN_RUNS + 1))
        [ "$FT_RC" -ne 0 ] && FT_DRAIN_WRONG=$((FT_DRAIN_WRONG + 1))
        ft_pickup
        ft_queues_empty && break
    done
}

# ft_store_checks: runs zvtool on every store and table of PUBLIC\; sets
# FT_CHECK_FAILURES.
ft_store_checks() {
    FT_CHECK_FAILURES=0
    local file
    for file in "$FT_PUBLIC"/*.ZVI; do
        [ -e "$file" ] || continue
        "$ZV_BIN/zvtool" store check "${file%.ZVI}" >"$FT_WORK/check.txt" 2>&1 || {
            FT_CHECK_FAILURES=$((FT_CHECK_FAILURES + 1))
            ft_say "store check: $(cat "$FT_WORK/check.txt")"
        }
    done
    for file in "$FT_PUBLIC"/*.TAB; do
        [ -e "$file" ] || continue
        "$ZV_BIN/zvtool" table check "$file" >"$FT_WORK/check.txt" 2>&1 || {
            FT_CHECK_FAILURES=$((FT_CHECK_FAILURES + 1))
            ft_say "table check: $(cat "$FT_WORK/check.txt")"
        }
    done
}

# ft_leftovers: work files and strays in the queues and PUBLIC\ after the
# queues drained (one line each); sets FT_LEFTOVERS.
ft_leftovers() {
    find "$FT_GATE/IN" "$FT_GATE/IPARCEL" "$FT_GATE/OUT" "$FT_GATE/OPARCEL" -type f \
        ! -name MAIL.FLG >"$FT_WORK/leftovers"
    # PUBLIC\ keeps the programs, the gateway's own files, stores and tables
    find "$FT_PUBLIC" -maxdepth 1 -type f ! -name '*.EXE' ! -name MAIL.FLG ! -name 'ZVCCMAIL.*' \
        ! -name '*.TAB' ! -name '*.ZVI' ! -name '*.ZVD' >>"$FT_WORK/leftovers"
    find "$FT_PO" -type f \( -name '*.$$$' -o -name '*.tmp' -o -name '*.TMP' \) >>"$FT_WORK/leftovers"
    FT_LEFTOVERS=$(wc -l <"$FT_WORK/leftovers")
    if [ "$FT_LEFTOVERS" -gt 0 ]; then
        ft_say "left in the queues: $(sed "s|^$FT_WORK/||; s|/[^/]*$||" "$FT_WORK/leftovers" |
            sort | uniq -c | tr -s ' \n' ' ')(first: $(head -3 "$FT_WORK/leftovers" | tr '\n' ' '))"
    fi
}

# ft_verify: dumps every mailbox and runs the checker; FT_FIG_<name> for
# each figure (delivered, lost, false_bounces, duplicates, ...).
ft_verify() {
    local inboxes=$FT_WORK/inboxes user i=0 name value
    rm -rf "$inboxes"
    mkdir -p "$inboxes"
    for user in "${FT_USERS[@]}"; do
        i=$((i + 1))
        "$ZV_BIN/ccpo" inbox "$FT_PO" "$user" >"$inboxes/u$i.txt" 2>"$inboxes/u$i.err"
    done
    while IFS='=' read -r name value; do
        printf -v "FT_FIG_$name" '%s' "$value"
    done < <(perl "$FT_CHECK" verify "$FT_MANIFEST" "$FT_ARCHIVE" "$inboxes" \
        "$FT_PUBLIC/ZVCCMAIL.BAK" "$FT_PUBLIC/ZVCCMAIL.LOG")
}

# ft_add: adds the figures of the last ft_verify (and FT_LEFTOVERS) to the
# scenario's totals FT_SUM_<name>.
FT_FIGURES=(messages recipients delivered lost false_bounces duplicates unlogged_duplicates repeated_reports
    missing_reports partial_copies queue_problems wrong_names)
ft_add() {
    local name sum value
    for name in "${FT_FIGURES[@]}"; do
        sum=FT_SUM_$name
        value=FT_FIG_$name
        printf -v "$sum" '%s' $((${!sum:-0} + ${!value:-0}))
    done
    FT_SUM_leftovers=$((${FT_SUM_leftovers:-0} + ${FT_LEFTOVERS:-0}))
}

# ft_figures SCENARIO: the scenario's one FIGURES line, from the totals and
# FT_KILLS, FT_CHECKS_FAILED, FT_WRONG_EXIT and FT_OTHER (other failed checks).
ft_figures() {
    printf 'FIGURES scenario=%s kills=%s messages=%s recipients=%s delivered=%s lost=%s false_bounces=%s duplicates=%s unlogged_duplicates=%s repeated_reports=%s missing_reports=%s partial_files=%s partial_copies=%s wrong_names=%s check_failures=%s wrong_exit=%s other=%s\n' \
        "$1" "${FT_KILLS:-0}" "${FT_SUM_messages:-0}" "${FT_SUM_recipients:-0}" \
        "${FT_SUM_delivered:-0}" "${FT_SUM_lost:-0}" "${FT_SUM_false_bounces:-0}" \
        "${FT_SUM_duplicates:-0}" "${FT_SUM_unlogged_duplicates:-0}" \
        "${FT_SUM_repeated_reports:-0}" "${FT_SUM_missing_reports:-0}" \
        "$((${FT_SUM_queue_problems:-0} + ${FT_SUM_leftovers:-0}))" "${FT_SUM_partial_copies:-0}" \
        "${FT_SUM_wrong_names:-0}" "${FT_CHECKS_FAILED:-0}" "${FT_WRONG_EXIT:-0}" "${FT_OTHER:-0}"
}

# ft_failures: the number of failed checks in the totals (duplicates are
# counted, not failed, when the log names them delivered again: they come
# from the crash window of the group hand-over; the site keeps
# PUBLIC\ and IN\ on one drive, where no window repeats a report).
ft_failures() {
    echo $((${FT_SUM_lost:-0} + ${FT_SUM_false_bounces:-0} + ${FT_SUM_missing_reports:-0} +
        ${FT_SUM_repeated_reports:-0} + ${FT_SUM_unlogged_duplicates:-0} +
        ${FT_SUM_queue_problems:-0} + ${FT_SUM_leftovers:-0} + ${FT_SUM_partial_copies:-0} +
        ${FT_SUM_wrong_names:-0} + ${FT_CHECKS_FAILED:-0} + ${FT_WRONG_EXIT:-0} + ${FT_OTHER:-0}))
}
