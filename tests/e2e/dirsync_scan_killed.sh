# A gateway killed (SIGKILL) in front of each file change of a run whose
# user scan writes the host user store (CCMAIL.ZVI/.ZVD) and the host user
# table (CCMAIL.TAB): after one clean run both pass their checks, hold what a
# run that was never killed leaves, and no work file is left in PUBLIC\.
# Three runs are swept: the first one of a fresh site (store and table
# created), one where two users left the post office and one came (entries
# removed and added), and one where a user came back (a freed record reused).
source "$(dirname "$0")/lib.sh"
source "$ZV_SOURCE/tests/faults/faults_lib.sh"

ft_site
trap zv_cleanup_all EXIT
zv_at_exit ft_cleanup
SNAP=$FT_WORK/snapshot

# The user files as the tool lists them (the path in the first line is the
# same for every state, as the site is put back in the same place).
user_files() {
    "$ZV_BIN/zvtool" store list "$FT_PUBLIC/CCMAIL"
    "$ZV_BIN/zvtool" table list "$FT_PUBLIC/CCMAIL.TAB"
}

# The state is saved with the user scan due again.
save_state() {
    sed -i '/^cc:Mail-Last-User-Scan=/d' "$FT_PUBLIC/ZVCCMAIL.INI"
    rm -rf "$SNAP"
    mkdir -p "$SNAP"
    cp -a "$FT_MHS" "$FT_PO" "$SNAP/"
}

restore_state() {
    rm -rf "$FT_MHS" "$FT_PO"
    cp -a "$SNAP/mhs" "$SNAP/po" "$FT_WORK/"
}

# sweep NAME: from the saved state, one clean run gives the expected files
# and the number of changes; then for every change N the run is killed in
# front of N and followed by one clean run.
sweep() {
    local name=$1 changes n killed_on left store_hits=0 table_hits=0
    restore_state
    ft_run
    changes=$(sed -n 's/^INPOST.EXE 1 \([0-9]*\)$/\1/p' "$FT_WORK/calls/calls")
    [ -n "$changes" ] || {
        zv_fail "$name: the clean run did not end ($(cat "$FT_WORK/calls/calls"))"
        return
    }
    user_files >"$FT_WORK/expected.txt" 2>&1
    for ((n = 1; n <= changes; n++)); do
        restore_state
        ft_run INPOST.EXE 1 "$n" 0
        killed_on=$(sed -n 's/^INPOST.EXE 1 KILLED [0-9]* before //p' "$FT_WORK/calls/calls")
        case "$killed_on" in
        *PUBLIC/CCMAIL.Z* | *PUBLIC/CCMAIL.TB*) store_hits=$((store_hits + 1)) ;;
        esac
        case "$killed_on" in *PUBLIC/CCMAIL.T*) table_hits=$((table_hits + 1)) ;; esac
        ft_run
        ft_store_checks 2>"$FT_WORK/checks.txt"
        [ "$FT_CHECK_FAILURES" -eq 0 ] ||
            zv_fail "$name: killed at $n ($killed_on): $(cat "$FT_WORK/checks.txt")"
        user_files >"$FT_WORK/got.txt" 2>&1
        cmp -s "$FT_WORK/expected.txt" "$FT_WORK/got.txt" ||
            zv_fail "$name: killed at $n ($killed_on): $(diff "$FT_WORK/expected.txt" "$FT_WORK/got.txt")"
        left=$(find "$FT_PUBLIC" -maxdepth 1 -name 'CCMAIL.*$')
        [ -z "$left" ] || zv_fail "$name: killed at $n ($killed_on): left $left"
    done
    # The sweep reached the user files, or it proves nothing.
    [ "$store_hits" -gt 0 ] && [ "$table_hits" -gt 0 ] ||
        zv_fail "$name: no kill in front of a change of the store ($store_hits) or the table ($table_hits)"
}

save_state
sweep "first run"

restore_state
ft_run
"$ZV_BIN/ccpo" user remove "$FT_PO" "Brown, Bob" >/dev/null &&
    "$ZV_BIN/ccpo" user remove "$FT_PO" "Lee, Kim" >/dev/null &&
    "$ZV_BIN/ccpo" user add "$FT_PO" "Young, Zoe" >/dev/null || zv_fail "users not changed"
save_state
sweep "users left and came"

restore_state
ft_run
"$ZV_BIN/ccpo" user add "$FT_PO" "Brown, Bob" >/dev/null || zv_fail "user not added"
save_state
sweep "user came back"

zv_done
